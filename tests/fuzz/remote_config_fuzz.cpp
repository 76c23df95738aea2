// The remote switch's configuration body, as a server (or whatever answers in its place) may send it,
// and the configured address itself: any bytes are read without a throw or a crash, and a body that
// asks for the real-name check is one that parses.

#include <cstdint>
#include <string>

#include "engine/platform/http.h"
#include "game/platform/server_switch.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

void writeSeeds(const std::string& dir) {
    const char* bodies[] = {
        R"({"RealName": "1"})", R"({"RealName": 1})", R"({"RealName": 1.0e0})", R"({"RealName": "0"})",
        R"({"RealName": null, "Other": [1, 2, {"a": "b"}]})", R"([{"RealName": "1"}])", R"("RealName")",
        R"({"RealName": 9007199254740993})", "http://127.0.0.1:8080/switch.json", "https://[::1]/a?b=c#d",
    };
    int n = 0;
    for (const char* body : bodies) fuzz::writeFile(dir, "body" + std::to_string(n++), body);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    nlohmann::json parsed;
    const bool wants = ServerSwitch::wantsRealName(body, parsed);
    fuzz::require(!wants || silk::http::parseJson(body).has_value(), "the real-name check from a body that does not parse");
    // What the switch keeps of the body is printable, as a dump would show it.
    (void)parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    std::string why;
    std::optional<silk::http::Url> url = silk::http::parseUrl(body, &why);
    fuzz::require(url.has_value() || !why.empty(), "an address refused without a reason");
    if (url) fuzz::require(url->scheme == "http" || url->scheme == "https", "an address of another scheme");
    return 0;
}
