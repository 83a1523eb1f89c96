/*
 * Joins the picture, the highlight art and the clips, all as base64 data URIs, with a fixed style
 * sheet and script into one HTML string. BuildPhotoPage reads the picture first, then takes each
 * clip through lookup, decoding, Ogg Vorbis encoding and placement to make its spot. The first
 * picture or clip that cannot be used ends the build with an error, and the caller's string is
 * filled only once all of them have succeeded. The script finds its elements by class, id and data
 * attribute, so markup, style and script have to change together. WritePhotoPage adds the file
 * write.
 */
#include "family/WebPage.h"

#include <cmath>
#include <cstdio>

#include "family/PhotoFiles.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/VorbisEncode.h"
#include "platform/files/Base64.h"
#include "platform/files/Hash.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "services/StringExtensions.h"

namespace family {
namespace {

// The player's photo box, in canvas units; spots are offsets from its centre.
constexpr float kBoxW = 1600.f, kBoxH = 900.f;
// A spot's size in the player (its disc target).
constexpr float kSpotSize = 150.f;
// Speech needs little: about 80 kbit/s for mono 44.1 kHz.
constexpr float kVorbisQuality = 0.3f;

// Covers both kinds of quote, so the result fits in text as well as in attribute values. The input
// is read once, character by character, so the ampersands written here are not escaped again.
// Other bytes pass unchanged, which keeps UTF-8 text whole.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Fixed notation with four decimals, so 2.5 becomes 2.5000 and a tiny value never turns into
// exponent form. The page uses it for CSS percentages and data attributes alike.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// The base64 alphabet has no quotes, brackets or spaces, so the result goes into attributes and
// CSS url() without Escape.
std::string DataUri(const char* mime, const std::string& bytes) {
    return std::string("data:") + mime + ";base64," + vp::Base64Encode(bytes);
}

// Goes by the content, because a built-in picture may be found under a name without an extension.
// Only the first two bytes of the PNG signature are compared, and all other content is labelled
// JPEG. The cast matters: where char is signed, the first byte would be negative and never equal
// 0x89.
const char* PictureMime(const std::string& bytes) {
    if (bytes.size() > 3 && uint8_t(bytes[0]) == 0x89 && bytes[1] == 'P') return "image/png";
    return "image/jpeg";
}

// Null when the art is not found or cannot be read. BuildPhotoPage replaces that with an empty
// string, so missing art does not stop the page.
std::optional<std::string> BuiltinArt(const std::string& name) {
    auto p = vp::BuiltinResources::Find(name, {".png"});
    if (!p) return std::nullopt;
    return vp::ReadWholeFile(*p);
}

// Everything the page shows besides the photo: the palette and the
// highlight's idle, play and burst animations of the player.
constexpr const char* kStyle = R"CSS(
html,body{margin:0;height:100%;overflow:hidden}
body{display:flex;flex-direction:column;align-items:center;justify-content:center;gap:1.2vmin;
 background:radial-gradient(circle at 50% 38%,#FFFDF6 0,#FFEBCB 65%,#FFD9A6 100%);color:#3B2F5C;
 font-family:Andika,"Comic Sans MS","Chalkboard SE",system-ui,sans-serif;
 -webkit-user-select:none;user-select:none;touch-action:manipulation;-webkit-tap-highlight-color:transparent}
h1{margin:0;font-size:clamp(18px,4.2vmin,40px);font-weight:700}
#box{position:relative;width:min(96vw,calc((100vh - 9vmin - 40px)*16/9));aspect-ratio:16/9}
#photo{position:absolute;inset:0;width:100%;height:100%;object-fit:contain;
 filter:drop-shadow(0 .5vmin 1.2vmin rgba(59,47,92,.35))}
.spot{position:absolute;width:9.375%;aspect-ratio:1;transform:translate(-50%,-50%);cursor:pointer;border-radius:50%}
.spot>*{position:absolute;left:50%;top:50%;pointer-events:none}
.glow{width:166.7%;aspect-ratio:1;translate:-50% -50%;animation:glow 1.6s ease-in-out infinite}
.core{width:74.7%;aspect-ratio:1;translate:-50% -50%;animation:core 1.6s ease-in-out infinite}
.ring{width:113.3%;translate:-50% -50%;overflow:visible;opacity:.6;animation:ring 1.6s ease-in-out infinite}
.ring circle{fill:none;stroke-width:9}
.ring .track{stroke:#fff;opacity:0}
.ring .fill{stroke:#FFC93C;stroke-dasharray:100 100;stroke-dashoffset:0;transform:rotate(-90deg);transform-origin:50% 50%}
.burst{width:200%;aspect-ratio:1;translate:-50% -50%;display:none}
.burst i{position:absolute;aspect-ratio:1;translate:-50% -50%}
.glow,.core,.burst i{background-position:center;background-size:contain;background-repeat:no-repeat}
.play .glow{animation:glowPlay .5s ease-in-out infinite}
.play .core{animation:corePlay .5s ease-in-out infinite}
.play .ring{opacity:1;scale:1.15;animation:none}
.play .ring .track{opacity:.55}
.boom .burst{display:block;animation:burst .6s ease-out forwards}
.boom .glow{animation:glowBoom .45s forwards}
.boom .core{animation:coreBoom .35s forwards}
.boom .ring{animation:ringBoom .3s ease-out forwards}
.gone{visibility:hidden}
#hint{margin:0;font-size:clamp(14px,3vmin,28px)}
#done{position:fixed;inset:0;display:none;align-items:center;justify-content:center;background:rgba(30,22,51,.45)}
#done.show{display:flex}
#done div{background:#FFF8EC;border-radius:3vmin;padding:4vmin 6vmin;text-align:center;box-shadow:0 1vmin 3vmin rgba(0,0,0,.3)}
#done p{margin:0 0 2vmin;font-size:clamp(22px,6vmin,56px);font-weight:700}
#done button{font:inherit;font-size:clamp(16px,3.6vmin,32px);color:#fff;background:#FF9F1C;border:0;border-radius:99px;
 padding:1.2vmin 4vmin;box-shadow:0 .5vmin 0 #C46A00;cursor:pointer}
@keyframes glow{0%,100%{scale:.9;opacity:.7}50%{scale:1.12;opacity:1}}
@keyframes core{0%,100%{scale:1;rotate:-8deg}50%{scale:1.1;rotate:8deg}}
@keyframes ring{0%,100%{opacity:.45}50%{opacity:.8}}
@keyframes glowPlay{0%,100%{scale:1.25}50%{scale:1.45}}
@keyframes corePlay{0%,100%{scale:1.2}50%{scale:1.34}}
@keyframes burst{0%{scale:.3;opacity:1}58%{opacity:1}100%{scale:1.8;opacity:0}}
@keyframes glowBoom{0%{scale:1.3}44%{scale:1.9}100%{scale:0}}
@keyframes coreBoom{0%{scale:1.3}43%{scale:1.6}100%{scale:0}}
@keyframes ringBoom{0%{scale:1.15;opacity:1}100%{scale:1.7;opacity:0}}
)CSS";

// A tap plays the clip once while the ring fills; 0.2 s before the end the
// spot bursts, as in the player. A spot that plays or bursts takes no tap.
constexpr const char* kScript = R"JS(
(function(){
 var spots=[].slice.call(document.querySelectorAll('.spot')),left=spots.length;
 var pop=document.getElementById('pop'),done=document.getElementById('done');
 spots.forEach(function(s){
  var a=s.querySelector('audio'),fill=s.querySelector('.fill'),len=parseFloat(s.dataset.len)||0;
  s.addEventListener('click',function(){
   if(s.className!=='spot')return;
   s.className='spot play';s.dataset.state='play';
   var t0=performance.now(),end=len>0?len:(a.duration||1.5);
   a.currentTime=0;var p=a.play();if(p&&p.catch)p.catch(function(){});
   (function tick(){var f=Math.min(1,(performance.now()-t0)/1000/end);
    fill.style.strokeDashoffset=String(100-100*f);if(s.dataset.state==='play')requestAnimationFrame(tick);})();
   setTimeout(function(){
    s.className='spot boom';s.dataset.state='boom';if(pop){pop.currentTime=0;var q=pop.play();if(q&&q.catch)q.catch(function(){});}
    setTimeout(function(){s.className='spot gone';s.dataset.state='gone';if(--left===0)done.className='show';},600);
   },Math.max(50,(end-0.2)*1000));
  });
 });
 document.getElementById('again').addEventListener('click',function(){
  done.className='';left=spots.length;
  spots.forEach(function(s){s.className='spot';s.dataset.state='idle';s.querySelector('.fill').style.strokeDashoffset='0';});
 });
})();
)JS";

// The page runs its one script and nothing else: the script is pinned by
// its hash, so markup that finds its way into the page cannot add one, and
// no base address or form can send it elsewhere.
std::string PagePolicy() {
    // The hash covers the exact bytes of kScript, including the line break it starts with. The
    // page must put kScript between the script tags with nothing added, or the browser refuses to
    // run it. Inline styles stay allowed because the spots and the burst pieces carry their
    // positions in style attributes, and data: is the one source open to pictures and sound.
    return "default-src 'none'; img-src data:; media-src data:; style-src 'unsafe-inline'; script-src 'sha256-" +
           vp::Base64Encode(vp::Sha256Bytes(kScript)) + "'; base-uri 'none'; form-action 'none'";
}


}  // namespace

PageResult BuildPhotoPage(const PhotoInfo& photo, std::string& html) {
    PageResult r;
    auto picPath = PicturePath(photo);
    auto picture = picPath ? vp::ReadWholeFile(*picPath) : std::nullopt;
    // A file that is not found, cannot be read or is empty ends the same way: without a picture
    // there is no page.
    if (!picture || picture->empty()) {
        r.error = "the picture of " + photo.PhotoID + " is missing";
        return r;
    }
    std::string glow = DataUri("image/png", BuiltinArt("ui/highlight_glow").value_or(""));
    std::string core = DataUri("image/png", BuiltinArt("ui/highlight_core").value_or(""));
    std::string star = DataUri("image/png", BuiltinArt("ui/burst_star").value_or(""));
    std::string sparkle = DataUri("image/png", BuiltinArt("ui/sparkle").value_or(""));

    // The burst of eight stars and six sparkles, as the player lays it out.
    // The art goes into the style sheet once; every spot names it by class.
    const std::string art = ".glow{background-image:url(" + glow + ")}.core{background-image:url(" + core +
                            ")}.star{background-image:url(" + star + ")}.spark{background-image:url(" + sparkle +
                            ")}";
    // The same markup serves for all spots, so it is built once before the clip loop. Positions
    // are percentages of the burst box, which the style sheet makes twice as wide as its spot.
    std::string burst = "<div class=\"burst\">";
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 45 degrees. For a spot 150 units wide the burst box is 300 wide, so 95 /
        // 3 percent puts a star 95 units from the centre. Star 0 lands at left 81.6667, top 50;
        // star 2 at left 50, top 18.3333, because the sine is subtracted where CSS counts
        // downwards.
        double a = i * 3.14159265 / 4;
        burst += "<i class=\"star\" style=\"left:" + Num(50 + std::cos(a) * 95 / 3) +
                 "%;top:" + Num(50 - std::sin(a) * 95 / 3) + "%;width:23.3%\"></i>";
    }
    for (int i = 0; i < 6; ++i) {
        // Steps of 60 degrees with a half step added, so the first sparkle sits at 30 degrees:
        // left 90.4145, top 26.6667. They lie further out than the stars, at 140 units by the same
        // measure.
        double a = (i + 0.5) * 3.14159265 / 3;
        burst += "<i class=\"spark\" style=\"left:" + Num(50 + std::cos(a) * 140 / 3) +
                 "%;top:" + Num(50 - std::sin(a) * 140 / 3) + "%;width:16%\"></i>";
    }
    burst += "</div>";

    std::string spots;
    for (const auto& clip : photo.AudioInfos) {
        // An empty entry is passed over and not counted; an entry whose sound fails ends the whole
        // build instead.
        if (!clip) continue;
        auto path = ClipPath(photo, *clip);
        // Stays empty when ClipPath finds no file, as the loader is not called then; the error
        // below reads that as a missing clip.
        std::string why;
        vp::AudioClipPtr sound = path ? vp::LoadSoundFile(*path, &why) : nullptr;
        if (!sound) {
            r.error = "the clip " + clip->AudioID + " of " + photo.PhotoID + " cannot be read" +
                      (why.empty() ? std::string(" (missing)") : ": " + why);
            return r;
        }
        // A fixed serial per clip keeps the page the same for the same photo.
        uint32_t serial = 0x5eed;
        // The usual times-31 string hash; being unsigned it simply wraps on long ids. An id of "1"
        // gives 24301 * 31 + 49 = 753380. The cast gives bytes above 127 the same value whether
        // char is signed or not.
        for (char c : clip->AudioID) serial = serial * 31 + uint8_t(c);
        std::vector<uint8_t> ogg = vp::EncodeOggVorbis(*sound, kVorbisQuality, serial, &why);
        // An empty result is how a failed encoding shows.
        if (ogg.empty()) {
            r.error = "the clip " + clip->AudioID + " cannot be encoded: " + why;
            return r;
        }
        // A positive stored length wins over the length of the decoded sound. The script times
        // both the ring and the burst by it: with 3 s, the spot bursts 2.8 s after the tap.
        float len = clip->AudioLenght > 0 ? clip->AudioLenght : sound->length();
        // Canvas offsets count from the centre with y upwards, CSS percentages from the top left
        // corner with y downwards, hence the plus here and the minus below. An offset of (400,
        // 225) gives left 75 and top 25. These name the spot's centre, since the style sheet
        // shifts the spot back by half its own size.
        double left = (kBoxW / 2 + clip->AudioPosition.x) / kBoxW * 100;
        double top = (kBoxH / 2 - clip->AudioPosition.y) / kBoxH * 100;
        // The class must be exactly "spot" at the start, because the script ignores taps on a spot
        // with any other class value. It also looks up the audio element and the fill circle
        // inside each spot. The circle's pathLength of 100 matches the dash length in the style
        // sheet, so the dash offset works as a percentage.
        spots += "<div class=\"spot\" role=\"button\" aria-label=\"Listen\" data-state=\"idle\" data-id=\"" +
                 Escape(clip->AudioID) + "\" data-x=\"" + Num(clip->AudioPosition.x) + "\" data-y=\"" +
                 Num(clip->AudioPosition.y) + "\" data-len=\"" + Num(len) + "\" style=\"left:" + Num(left) +
                 "%;top:" + Num(top) + "%\">" + "<i class=\"glow\"></i>" +
                 "<svg class=\"ring\" viewBox=\"0 0 36 36\"><circle class=\"track\" cx=\"18\" cy=\"18\" r=\"15.9155\"/>"
                 "<circle class=\"fill\" cx=\"18\" cy=\"18\" r=\"15.9155\" pathLength=\"100\"/></svg>" +
                 "<i class=\"core\"></i>" + burst + "<audio preload=\"auto\" src=\"" +
                 DataUri("audio/ogg", std::string(ogg.begin(), ogg.end())) + "\"></audio></div>";
        // Counts spots finished so far, so after a failure on a later clip it can be above zero
        // while ok is false.
        ++r.clips;
    }

    // Only a built-in photo has its id looked up as a text key. For the others the title stays
    // empty, and the general title below replaces it, as it does when the lookup just gives the id
    // back.
    std::string title = photo.IsBuiltin() ? StringExtensions::Localize(photo.PhotoID) : std::string();
    if (title.empty() || title == photo.PhotoID) title = "A voiced photo";
    std::string pop;
    // The pop sound is optional: without it the script finds no "pop" element and the spots burst
    // silently.
    if (auto p = vp::BuiltinResources::Find("Audio/Candy_Crush", {".ogg"}))
        if (auto bytes = vp::ReadWholeFile(*p))
            pop = "<audio id=\"pop\" preload=\"auto\" src=\"" + DataUri("audio/ogg", *bytes) + "\"></audio>";

    // The script comes last in the body because it looks up the spots, the pop sound and the
    // closing panel as soon as it runs. The title and the photo id are escaped; the style, the
    // script and the data URIs go in as they are.
    html = "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,viewport-fit=cover\">"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"" + PagePolicy() + "\">"
           "<title>" + Escape(title) + "</title><style>" + kStyle + art + "</style></head><body>"
           "<h1>" + Escape(title) + "</h1>"
           "<div id=\"box\" data-photo=\"" + Escape(photo.PhotoID) + "\"><img id=\"photo\" alt=\"\" src=\"" +
           DataUri(PictureMime(*picture), *picture) + "\">" + spots + "</div>"
           "<p id=\"hint\">Tap a glowing star to listen</p>" + pop +
           "<div id=\"done\"><div><p>Well done!</p><button id=\"again\" type=\"button\">Again</button></div></div>"
           "<script>" + kScript + "</script></body></html>\n";
    r.ok = true;
    return r;
}

PageResult WritePhotoPage(const PhotoInfo& photo, const std::string& file) {
    std::string html;
    PageResult r = BuildPhotoPage(photo, html);
    if (!r.ok) return r;
    // The build had set ok, so a failed write has to take it back. The clip count keeps its value.
    if (!vp::WriteFileAtomic(file, html)) {
        r.ok = false;
        r.error = "cannot write " + file;
    }
    return r;
}

}  // namespace family
