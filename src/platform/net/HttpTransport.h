#pragma once
// The http(s) half of Transfer, one per system: libcurl on the desktop
// (net/curl/), the browser's fetch in a page (web/). Both keep Transfer's
// rules: caps, time-outs, statuses, redirects within https (or http when
// plain is AllowedForStatusOnly).
#include <string>

#include "platform/net/Transfer.h"

namespace vp {

struct PostBody {
    const std::string& data;
    const std::string& content_type;
    bool put = false;
};

// A GET, or with `post` a POST (a PUT when post->put).
TransferResult TransferHttp(const std::string& url, const TransferOptions& options, TransferHooks& hooks,
                            PlainHttp plain, const PostBody* post = nullptr);

}  // namespace vp
