// file:// address parsing, escapes and base names.
#include <gtest/gtest.h>

#include "platform/net/FileUrl.h"

namespace vp {
namespace {

TEST(FileUrlTest, ParsesLocalAddresses) {
    struct Case {
        const char* url;
        const char* path;  // nullptr: refused
    };
    // An incomplete or invalid escape stays as written, and # and ? belong to the path. An escaped
    // zero byte is refused, since a C string would end there.
    const Case cases[] = {
        {"file:///data/Photos/PI1.jpg", "/data/Photos/PI1.jpg"},
        {"file:///a/b%20c.jpg", "/a/b c.jpg"},
        {"file:///a/b c.jpg", "/a/b c.jpg"},
        {"FILE:///x", "/x"},
        {"file://localhost/x/y", "/x/y"},
        {"file:///50%", "/50%"},
        {"file:///50%zz", "/50%zz"},
        {"file:///a#b?c", "/a#b?c"},
        {"file:///a%2Fb", "/a/b"},
        {"file://server/share/x", nullptr},
        {"file://relative/x", nullptr},
        {"file:///a%00b", nullptr},
        {"file:/x", nullptr},
        {"http://h/x", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        auto p = FileUrlToPath(c.url, &error);
        if (c.path) {
            ASSERT_TRUE(p) << c.url << ": " << error;
            EXPECT_EQ(*p, c.path) << c.url;
        } else {
            EXPECT_FALSE(p) << c.url;
            EXPECT_NE(error, "") << c.url;
        }
    }
}

TEST(FileUrlTest, PathsSurviveARoundTrip) {
    for (const char* path : {"/plain/path.jpg", "/with space/and#hash?.wav", "/100%/ü.txt", "/a+b=c&d"}) {
        std::string url = FileUrlFromPath(path);
        // A space must leave as an escape, although the parser would also take a raw one.
        EXPECT_EQ(url.find(' '), std::string::npos) << url;
        auto back = FileUrlToPath(url);
        ASSERT_TRUE(back) << url;
        EXPECT_EQ(*back, path);
    }
}

TEST(FileUrlTest, BaseNames) {
    struct Case {
        const char* url;
        const char* name;
    };
    // Query and fragment go first, then escapes are decoded and only the last extension is
    // dropped. A leading dot starts a name, not an extension.
    const Case cases[] = {
        {"file:///data/Sounds/AU637.wav", "AU637"},
        {"https://h/s/Brother_EN.wav?token=1#x", "Brother_EN"},
        {"https://h/s/My%20Clip.ogg", "My Clip"},
        {"file:///a/clip.v2.wav", "clip.v2"},
        {"file:///a/noext", "noext"},
        {"file:///a/.hidden", ".hidden"},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlBaseName(c.url), c.name) << c.url;
}

}  // namespace
}  // namespace vp
