#pragma once
// Run settings: a flat map of text values, read from a JSON object file
// (--settings FILE) and overridden from the command line. Every address the
// app talks to comes from here; none is built into the code.
//
// Known keys:
//   "catalogue_bucket"     bucket address holding the catalogue "Data.txt"
//                          (file:// or https://)
//   "content_pack_url"     address of the content-pack zip
//   "probe_url"            address fetched to test the connection
//   "probe_timeout_s"      seconds the probe waits for an answer (3)
//   "content_pack_max_mb"  largest content pack accepted, download and
//                          unpacked size each (512)
//   "catalogue_max_mb"     largest catalogue ("Data.txt") accepted (16)
//   "ca_file"              PEM file of the authorities that HTTPS servers
//                          are verified against instead of the system's
//   "analytics_collector"  where analytics events are posted; empty means
//                          they go to the log and a local file only
//   "policy_url"           privacy-policy page
//   "site_url"             the maker's web site
//   "feedback_mail"        mailto: link of the feedback mail
//   "store_url"            store page of another app
//   "database_url"         the realtime database root (https only); empty
//                          keeps the child's profile on the device
//   "database_auth"        its access token, when it needs one
//   "random_seed"          fixes the random source (scripted runs); by
//                          default it is seeded from the system
//   "push_sender"          push-message sender id
//   "social_app_id"        social SDK app id
// Run options (e.g. "headless", "data_dir") may be given here by their
// option names as well.
#include <map>
#include <string>
#include <string_view>

namespace vp {

class Settings {
public:
    // Merges the file's keys into the map. A missing or broken file, or one
    // whose top level is not an object, changes nothing: false and a log line.
    static bool LoadFile(const std::string& path);
    // The same from a text; `origin` names it in log lines.
    static bool LoadText(std::string_view text, std::string_view origin);

    static void Set(const std::string& key, std::string value);
    static std::string Get(std::string_view key, std::string_view def = {});
    static bool Has(std::string_view key);
    static const std::map<std::string, std::string, std::less<>>& All();
    static void Clear();
};

}  // namespace vp
