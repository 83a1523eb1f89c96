// A voiced photo as a web page, checked in a real browser: headless
// Chromium loads the page, finds one spot per clip where the player puts it,
// taps one and sees its clip play and the spot burst.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/LibraryLoader.h"
#include "family/WebPage.h"
#include "family_fixture.h"
#include "platform/audio/OggCodec.h"
#include "platform/files/Base64.h"
#include "platform/files/Hash.h"

namespace {

std::string Browser() {
    if (const char* b = std::getenv("VP_CHROMIUM")) return b;
    for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"})
        if (access(p, X_OK) == 0) return p;
    return {};
}

std::string Capture(const std::string& cmd) {
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
    }
    return out;
}

// Test-only probe, added to a copy of the page: where each spot sits (as a
// fraction of the photo box), then a tap on the first and what follows.
constexpr const char* kProbe = R"(
window.addEventListener('load',function(){
 var out=document.createElement('pre');out.id='probe';out.style.cssText='position:fixed;left:0;top:0;margin:0';document.body.appendChild(out);
 var b=document.getElementById('box').getBoundingClientRect();
 var spots=document.querySelectorAll('.spot');
 spots.forEach(function(s){var r=s.getBoundingClientRect();
  out.textContent+='spot '+s.dataset.id+' '+((r.left+r.width/2-b.left)/b.width).toFixed(4)+' '+((r.top+r.height/2-b.top)/b.height).toFixed(4)+'\n';});
 var s=spots[0],a=s.querySelector('audio');
 a.addEventListener('playing',function(){out.textContent+='playing\n';});
 a.addEventListener('error',function(){out.textContent+='audio-error\n';});
 var r=s.getBoundingClientRect();
 var x=r.left+r.width/2,y=r.top+r.height/2;
 document.elementFromPoint(x,y).dispatchEvent(new MouseEvent('click',{bubbles:true,clientX:x,clientY:y}));
 out.textContent+='after-tap '+s.dataset.state+'\n';
 setTimeout(function(){out.textContent+='later '+s.dataset.state+' paused='+a.paused+'\n';},400);
 setTimeout(function(){out.textContent+='end '+s.dataset.state+'\n';},3000);
});
)";

// The content of the page's inline scripts, in order.
std::vector<std::string> Scripts(const std::string& html) {
    std::vector<std::string> out;
    for (size_t at = html.find("<script>"); at != std::string::npos; at = html.find("<script>", at + 1)) {
        size_t body = at + 8;
        out.push_back(html.substr(body, html.find("</script>", body) - body));
    }
    return out;
}

std::string Policy(const std::string& html) {
    const std::string key = "Content-Security-Policy\" content=\"";
    size_t at = html.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    return html.substr(at, html.find('"', at) - at);
}

std::string HashSource(const std::string& script) {
    return "'sha256-" + vp::Base64Encode(vp::Sha256Bytes(script)) + "'";
}

class WebPageTest : public FamilyFixture {
protected:
    // A copy of the page with the probe, its hash added to the policy or not.
    std::string WithProbe(std::string html, bool pinned) {
        html.replace(html.rfind("</body>"), 7, "<script>" + std::string(kProbe) + "</script></body>");
        if (pinned) html.replace(html.find("script-src ") + 11, 0, HashSource(kProbe) + " ");
        const std::string page = (root_ / (pinned ? "probe.html" : "unpinned.html")).string();
        std::ofstream(page) << html;
        return page;
    }
};

TEST_F(WebPageTest, EveryClipIsInsideAsOggVorbisAndThePageUsesNoNetwork) {
    auto db = LibraryLoader::BuiltinLibrary();
    ASSERT_GE(db->PhotoIDs.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const PhotoInfo& photo = *db->PhotoIDs[i];
        SCOPED_TRACE(photo.PhotoID);
        std::string html;
        auto r = family::BuildPhotoPage(photo, html);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.clips, int(photo.AudioInfos.size()));
        std::regex audio(R"re(<audio preload="auto" src="data:audio/ogg;base64,([A-Za-z0-9+/=]+)")re");
        int clips = 0;
        for (std::sregex_iterator it(html.begin(), html.end(), audio), end; it != end; ++it) ++clips;
        EXPECT_EQ(clips, r.clips);
        EXPECT_NE(html.find("<audio id=\"pop\""), std::string::npos);  // the burst sound
        EXPECT_EQ(html.find("http://"), std::string::npos);
        EXPECT_EQ(html.find("https://"), std::string::npos);
        // Its one script is pinned by hash; no other script, base address
        // or form target is allowed.
        const std::string policy = Policy(html);
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
        const auto scripts = Scripts(html);
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_NE(policy.find("script-src " + HashSource(scripts[0]) + ";"), std::string::npos) << policy;
        EXPECT_EQ(policy.find("'unsafe-inline'", policy.find("script-src")), std::string::npos) << policy;
        EXPECT_NE(policy.find("base-uri 'none'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("form-action 'none'"), std::string::npos) << policy;
    }
}

TEST_F(WebPageTest, AMissingClipSaysWhichAndWritesNothing) {
    auto photo = OwnPhoto("PI133000000000000009", 2, 4);
    std::filesystem::remove(vp::Paths::DataDir() + "/Sounds/" + photo->AudioInfos[1]->AudioID + ".wav");
    const std::string file = (root_ / "page.html").string();
    auto r = family::WritePhotoPage(*photo, file);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(photo->AudioInfos[1]->AudioID), std::string::npos) << r.error;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WebPageTest, PlaysInHeadlessChromium) {
    const std::string browser = Browser();
    if (browser.empty()) {
        if (std::getenv("VP_SKIP_BROWSER")) GTEST_SKIP() << "no Chromium";
        FAIL() << "no Chromium found (scripts/install-deps.sh installs Debian's chromium; VP_CHROMIUM names another)";
    }
    // An own photo: its spots are where the parent held.
    auto photo = OwnPhoto("PI133000000000000007", 3, 5);
    std::string html;
    auto r = family::BuildPhotoPage(*photo, html);
    ASSERT_TRUE(r.ok) << r.error;

    auto dump = [&](const std::string& page) {
        std::string cmd = "'" + browser + "' --headless --disable-gpu --disable-quic --no-first-run" +
                          " --disable-background-networking --disable-component-update --disable-sync" +
                          " --autoplay-policy=no-user-gesture-required --window-size=1280,720" +
                          " --virtual-time-budget=5000 --user-data-dir='" + (root_ / "chromium").string() + "'" +
                          (geteuid() == 0 ? " --no-sandbox" : "") + " --dump-dom 'file://" + page + "' 2>/dev/null";
        return Capture(cmd);
    };
    // The page runs only the script it was written with: an added one that
    // its policy does not name by hash stays dead.
    const std::string unpinned = dump(WithProbe(html, false));
    EXPECT_NE(unpinned.find("id=\"box\""), std::string::npos) << "the page loaded";
    EXPECT_EQ(unpinned.find("id=\"probe\""), std::string::npos);

    std::string dom = dump(WithProbe(html, true));
    auto at = dom.find("id=\"probe\"");
    ASSERT_NE(at, std::string::npos) << dom.substr(0, 2000);
    std::string probe = dom.substr(at, dom.find("</pre>", at) - at);

    // One spot per clip, where the player puts it: offsets from the centre
    // of the 1600 x 900 photo box, y up.
    for (auto& clip : photo->AudioInfos) {
        std::regex line("spot " + clip->AudioID + " ([0-9.]+) ([0-9.]+)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(probe, m, line)) << probe;
        EXPECT_NEAR(std::stod(m[1]), (800 + clip->AudioPosition.x) / 1600, 0.002);
        EXPECT_NEAR(std::stod(m[2]), (450 - clip->AudioPosition.y) / 900, 0.002);
    }
    EXPECT_NE(probe.find("after-tap play"), std::string::npos) << probe;
    EXPECT_NE(probe.find("playing"), std::string::npos) << probe;
    EXPECT_EQ(probe.find("audio-error"), std::string::npos) << probe;
    EXPECT_NE(probe.find("later play paused=false"), std::string::npos) << probe;
    // 0.2 s before the clip's length the spot bursts, then it is gone.
    EXPECT_NE(probe.find("end gone"), std::string::npos) << probe;
}

}  // namespace
