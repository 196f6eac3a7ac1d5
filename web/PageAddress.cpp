// The parameters of the page's address (see PageAddress.h).
#include "PageAddress.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kHighestLevel = 15;
constexpr int kMostSlowPassMs = 10;

}  // namespace

// The whole number given for the parameter, or -1 when there is none.
// clang-format off
EM_JS(double, numberFromAddress, (const char* name), {
    var number = parseInt(new URLSearchParams(location.search).get(UTF8ToString(name)), 10);
    return isNaN(number) ? -1 : number;
});

// The parameter's text, or null when there is none; the caller frees it.
EM_JS(char*, textFromAddress, (const char* name), {
    var text = new URLSearchParams(location.search).get(UTF8ToString(name));
    return text === null ? 0 : allocateUTF8(text);
});
// clang-format on

PageParameters readPageParameters() {
    PageParameters page;
    const double level = numberFromAddress("start-level");
    if (level >= 1 && level <= kHighestLevel) {
        page.startLevel = static_cast<int>(level);
    }
    if (char* seed = textFromAddress(kSeedParameter)) {
        page.seedGiven = true;
        page.seedText = seed;
        std::free(seed);
    }
    page.slowPassMs = static_cast<int>(
        std::clamp(numberFromAddress("slow-pass-ms"), 0.0, static_cast<double>(kMostSlowPassMs)));
    return page;
}
