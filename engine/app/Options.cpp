/*
 * Turns the command-line arguments into an Options value, or into a one-line error at the first
 * bad one. parse() walks the list once from left to right; options that take a value pull in the
 * following argument, and numbers must pass a strict conversion and, where limits apply, a range
 * check.
 */
#include "engine/app/Options.hpp"

#include <algorithm>

#include <charconv>
#include <cmath>

#include "engine/core/ParseNumber.hpp"

namespace engine {
namespace {
// Infinity and NaN are refused here, so the range checks in parse() only meet ordinary numbers.
bool toDouble(const std::string& s, double& out) {
    return parseDouble(s, out) && std::isfinite(out);
}
// The whole string must be used up, so "12x" and an empty string fail, as does a number too big
// for the type. With an unsigned type a minus sign fails too, which is why --seed -1 is refused.
template <class I>
bool toInt(const std::string& s, I& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string Options::usage(std::string_view program) {
    const std::string head = "usage: " + std::string(program) + " ";
    const std::string pad(head.size(), ' ');
    std::string developer = "developer options:";
    // Pads the label to the width of the usage head, but by at least one space: with a four-letter
    // program name the head is 12 characters, so the label's 18 become 19.
    developer.resize(std::max(head.size(), developer.size() + 1), ' ');
    return head + "[--data-dir DIR] [--config FILE] [--seed N] [--headless] [--fast]\n" + pad +
           "[--dt SECONDS] [--seconds S | --frames N] [--input FILE] [--autopilot]\n" + pad +
           "[--screenshot FILE] [--dump-scene FILE|-] [--log FILE] [--window WxH]\n" + pad + "[--version] [--help]\n" +
           developer + "[--scene RESOURCEPATH] (a template as the whole scene) [--frame-stats]\n";
}

Result<Options> Options::parse(const std::vector<std::string>& args) {
    std::string error;
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, even one that starts with dashes, and moves the
        // index past it so the loop does not read it again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return fail(error);
            o.dataDir = v;
        } else if (a == "--config") {
            if (!value(v)) return fail(error);
            o.config = v;
        } else if (a == "--input") {
            if (!value(v)) return fail(error);
            o.input = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return fail(error);
            o.screenshot = v;
        } else if (a == "--dump-scene") {
            if (!value(v)) return fail(error);
            o.dumpScene = v;
        } else if (a == "--scene") {
            if (!value(v)) return fail(error);
            o.scene = v;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--log") {
            if (!value(v)) return fail(error);
            o.log = v;
        } else if (a == "--seed") {
            unsigned long long n = 0;
            if (!value(v)) return fail(error);
            if (!toInt(v, n)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return fail(error);
            }
            o.seed = n;
        } else if (a == "--dt") {
            if (!value(v)) return fail(error);
            // Below a millisecond a run of a few seconds is millions of frames; above a tenth of a
            // second the flight's steps no longer follow the tuning.
            if (!toDouble(v, o.dt) || !(o.dt >= kMinDt && o.dt <= kMaxDt)) {
                // The message spells the limits out, so it has to change along with kMinDt and
                // kMaxDt.
                error = "--dt needs seconds between 0.001 and 0.1, not \"" + v + "\"";
                return fail(error);
            }
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return fail(error);
            if (!toDouble(v, s) || s < 0) {
                error = "--seconds needs a number of seconds, not \"" + v + "\"";
                return fail(error);
            }
            o.seconds = s;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return fail(error);
            if (!toInt(v, n) || n < 0) {
                error = "--frames needs a whole number, not \"" + v + "\"";
                return fail(error);
            }
            o.frames = n;
        } else if (a == "--window") {
            if (!value(v)) return fail(error);
            // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails
            // because "720x2" is not a whole number. Each side must lie between 64 and 16384, and
            // nothing is stored until both pass.
            const auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT in pixels, not \"" + v + "\"";
                return fail(error);
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else {
            error = "unknown argument \"" + a + "\"";
            return fail(error);
        }
    }
    // Checked after the loop, so the order in which the two were given does not matter.
    if (o.seconds && o.frames) {
        error = "--seconds and --frames cannot be used together";
        return fail(error);
    }
    return o;
}

}  // namespace engine
