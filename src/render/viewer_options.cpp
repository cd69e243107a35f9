// The viewers' command-line words: numbers parsed completely and checked for
// range (the original's sscanf overflowed silently), and the option words.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/base/devtools.h"
#include "platform/base/leading_number.h"
#include "platform/base/settings.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "render/r3dmath.h"
#include "render/viewer.h"

namespace mt::render::viewer {

namespace {

constexpr int32_t kMinWindowW = 320, kMinWindowH = 200;
constexpr int kMaxMission = 80;

// The digits of `text` in `base`, signed by `negative`, when they are all
// digits and the value fits 32 bits.
std::optional<int32_t> digits(std::string_view text, int base, bool negative) {
    if (text.empty()) return std::nullopt;
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative ? v > uint64_t(INT32_MAX) + 1 : v > uint64_t(INT32_MAX)) return std::nullopt;
    return negative ? int32_t(-int64_t(v)) : int32_t(v);
}

// Takes a leading sign off `word`.
bool takeSign(std::string_view& word) {
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        const bool negative = word[0] == '-';
        word.remove_prefix(1);
        return negative;
    }
    return false;
}

// A word written as a number of the option: decimal, or for "camera" also
// 0x hexadecimal. A number the option cannot use (beyond 32 bits, a bad
// octal, too small a size) is no usage error: the option ignores it.
bool numberForm(std::string_view word, bool hexToo) {
    if (mt::numberWord(word)) return true;
    takeSign(word);
    if (!hexToo || word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
    return word.substr(2).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

bool sizeForm(std::string_view word) {
    const size_t x = word.find('x');
    return x != std::string_view::npos && numberForm(word.substr(0, x), false) &&
           numberForm(word.substr(x + 1), false);
}

constexpr game::ValueOption kCameraWord{"camera", "five numbers", "X Y Z HEADING PITCH"};
// The distance after "enhanced" and a scale, told as the usage writes it.
constexpr game::ValueOption kDistanceWord{"enhanced", "a draw distance of 1% or more, or max", "[native|N [D%|max]]"};

constexpr game::ValueOption kValueWords[] = {
    {"size", "a size", "WxH"}, {"frames", "a number", "N"}, {"detail", "a detail level", "D"},
    {"hour", "an hour", "H"},  game::kKeysOption,
};

// An optional sign, digits, a point and digits, with a digit somewhere.
bool isDecimalFraction(std::string_view word) {
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
    const size_t point = word.find('.');
    if (point == std::string_view::npos || word.size() == 1) return false;
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return allDigits(word.substr(0, point)) && allDigits(word.substr(point + 1));
}

}  // namespace

std::optional<int32_t> distanceWord(std::string_view word) {
    if (word == "max") return 0;
    // Written as the usage and the status line show it (80%), or bare.
    if (word.ends_with('%')) word.remove_suffix(1);
    const auto d = wholeNumber(word);
    // 0 is the setting's "max": "0%" asks for the opposite. Below it the
    // renderer read the setting as the whole world when culling and as the
    // original's reach when choosing a band.
    if (d && *d < 1) return kNoDistance;
    // A fraction ("0.5%", "1.5") is meant as a distance too, which the
    // setting holds only in whole percent: told as a distance, not as a word
    // the command does not take.
    if (!d && isDecimalFraction(word)) return kNoDistance;
    return d;
}

std::optional<int32_t> wholeNumber(std::string_view word) {
    const bool negative = takeSign(word);
    return digits(word, 10, negative);
}

std::optional<int32_t> anyBaseNumber(std::string_view word) {
    const bool negative = takeSign(word);
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        return digits(word.substr(2), 16, negative);
    if (word.size() > 1 && word[0] == '0') return digits(word.substr(1), 8, negative);
    return digits(word, 10, negative);
}

std::optional<int32_t> positionNumber(std::string_view word) {
    const auto v = wholeNumber(word);
    if (!v || *v < (INT32_MIN >> 8) || *v > (INT32_MAX >> 8)) return std::nullopt;
    return v;
}

bool sizeWord(std::string_view word, int32_t& w, int32_t& h) {
    const size_t x = word.find('x');
    if (x == std::string_view::npos) return false;
    const auto a = wholeNumber(word.substr(0, x)), b = wholeNumber(word.substr(x + 1));
    if (!a || !b) return false;
    w = *a;
    h = *b;
    return true;
}

std::vector<std::string> dashOptionWords() {
    std::vector<std::string> words;
    for (const game::ValueOption& o : kValueWords)
        if (o.name.starts_with("--")) words.emplace_back(o.name);
    return words;
}

bool readOptions(std::string_view command, const std::vector<std::string>& args, size_t first, ViewOpts& opts) {
    opts.missing.clear();
    ViewSettings& s = opts.asked;
    s = ViewSettings{};
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool hasNext = i + 1 < args.size();
        const std::string next = hasNext ? args[i + 1] : std::string();
        if (word == "enhanced") {
            s.preset = Preset::Enhanced;
            if (!hasNext) continue;
            if (next == "native") {
                s.renderScale = 0;
            } else if (auto n = wholeNumber(next)) {
                s.renderScale = nearestRenderScale(*n);
            } else {
                continue;
            }
            ++i;
            if (i + 1 >= args.size()) continue;
            if (const auto d = distanceWord(args[i + 1]); d == kNoDistance) {
                opts.missing = game::notAValue(kDistanceWord, args[i + 1]);
                return false;
            } else if (d) {
                s.drawDistance = *d;
                ++i;
            }
        } else if (word == "original") {
            s.preset = Preset::Original;
        } else if (word == "fill") {
            s.wideView = true;
        } else if (word == "4:3") {
            s.wideView = false;
        } else if (word == "nohud") {
            opts.hud = false;
        } else if (word == "small") {
            opts.small = true;
        } else if (word == "chase") {
            opts.small = opts.chase = true;
            if (auto h = wholeNumber(next); hasNext && h) {
                opts.chaseHeading = angleWrap(*h);
                ++i;
            }
        } else if (word == "camera") {
            if (i + 5 >= args.size()) {
                opts.missing = game::missingValue(kCameraWord);
                return false;
            }
            std::array<int32_t, 5> v{};
            bool all = true;
            for (size_t k = 0; k < 5; ++k) {
                if (!numberForm(args[i + 1 + k], true)) {
                    opts.missing = game::notANumber(kCameraWord, args[i + 1 + k]);
                    return false;
                }
                const auto n = anyBaseNumber(args[i + 1 + k]);
                all = all && n.has_value();
                v[k] = n.value_or(0);
            }
            i += 5;
            if (!all) continue;
            opts.cameraGiven = true;
            opts.camera = v;
        } else if (const game::ValueOption* valueWord = game::findValueOption(kValueWords, word)) {
            if (!hasNext) {
                opts.missing = game::missingValue(*valueWord);
                return false;
            }
            const bool numeric = word != "--keys";
            if (numeric && !(word == "size" ? sizeForm(next) : numberForm(next, false))) {
                opts.missing = game::notANumber(*valueWord, next);
                return false;
            }
            ++i;
            int32_t w = 0, h = 0;
            const auto n = wholeNumber(next);
            if (word == "size" && sizeWord(next, w, h) && w >= kMinWindowW && h >= kMinWindowH) {
                s.outputSize = std::array<int32_t, 2>{w, h};
            } else if (word == "frames" && n) {
                opts.frames = *n <= 0 ? 1 : *n;
            } else if (word == "detail" && n) {
                opts.detail = *n;
            } else if (word == "hour" && n) {
                opts.hour = *n;
            } else if (word == "--keys") {
                s.keys = next;
            }
        } else {
            // A word skipped in silence would view something else than what was asked.
            const bool preset = word == "--enhanced" || word == "--original";
            opts.missing =
                game::strayWord(command, word, preset ? "the viewers' own words are enhanced and original" : "");
            return false;
        }
    }
    return true;
}

void applyOptions(const ViewOpts& opts) {
    const ViewSettings& asked = opts.asked;
    Settings& s = settings();
    s.preset = asked.preset;
    if (asked.renderScale) s.render_scale = *asked.renderScale;
    if (asked.drawDistance) s.draw_distance = *asked.drawDistance;
    if (asked.wideView) s.wide_view = *asked.wideView;
    if (asked.outputSize) {
        sys().video.overrideW = (*asked.outputSize)[0];
        sys().video.overrideH = (*asked.outputSize)[1];
    }
    if (asked.keys) game::front::setKeyScript(*asked.keys);
}

bool parseOptions(std::string_view command, const std::vector<std::string>& args, size_t first, ViewOpts& opts) {
    const bool complete = readOptions(command, args, first, opts);
    applyOptions(opts);
    return complete;
}

bool reportMissing(const ViewOpts& opts) {
    if (opts.missing.empty()) return false;
    game::refuseWords(opts.missing, game::kUsageExit);
    return true;
}

std::optional<int> missionWord(const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    const auto m = wholeNumber(args[0]);
    if (!m || *m < 1 || *m > kMaxMission) return std::nullopt;
    return *m;
}

std::string worldWordsRefusal(std::string_view command, std::string_view usage, const std::vector<std::string>& args) {
    if (!missionWord(args)) return std::string(usage);
    ViewOpts opts;
    readOptions(command, args, cameraWords(args) ? 6 : 1, opts);
    return opts.missing;
}

std::optional<CameraWords> cameraWords(const std::vector<std::string>& args) {
    if (args.size() < 6) return std::nullopt;
    const auto x = positionNumber(args[1]), y = positionNumber(args[2]), z = positionNumber(args[3]);
    const auto h = wholeNumber(args[4]), p = wholeNumber(args[5]);
    if (!x || !y || !z || !h || !p) return std::nullopt;
    return CameraWords{*x, *y, *z, *h, *p};
}

}  // namespace mt::render::viewer
