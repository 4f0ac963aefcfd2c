#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "SdlTestSupport.h"

namespace qv {
namespace {

using namespace sdltest;

// The desktop game plays in real time on SDL's dummy audio driver, which asks for sound at the
// real rate with no speaker behind it, and reports what it mixed when it ends.
TEST(DesktopSound, PlaysInRealTimeWithoutUnderruns) {
    TempDir dir("sound");
    const std::string store = (dir.path / "profile.prefs").string();
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                            QV_DESKTOP_PATH + "' --store '" + store +
                            "' --scene game --software --seconds 4 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ASSERT_EQ(WEXITSTATUS(::pclose(p)), 0) << out;
    double seconds = 0.0;
    unsigned long underruns = 99;
    char driver[32] = {};
    ASSERT_EQ(std::sscanf(out.c_str(),
                          "quorvane: %lf s of sound mixed on the %31s audio driver, %lu underruns",
                          &seconds, driver, &underruns),
              3)
        << out;
    EXPECT_STREQ(driver, "dummy");
    EXPECT_GT(seconds, 3.0);
    EXPECT_EQ(underruns, 0u);
}

}  // namespace
}  // namespace qv
