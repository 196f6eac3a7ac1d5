// The test's own X server, which every real-window test runs the program on: it keeps a
// connection that is still being opened while other clients come and go, and a failed
// test can say what the server, its display and the program were doing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "RealWindow.h"
#include "TempDir.h"

namespace {

std::string displayNumber(const VirtualDisplay& display) {
    return display.name().substr(1);
}

// A connection to the display's socket that has not yet sent the X connection set-up,
// as the program's is while it looks for its authority file on a busy machine.
class UnopenedConnection {
public:
    explicit UnopenedConnection(const VirtualDisplay& display) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + displayNumber(display);
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~UnopenedConnection() { close(fd_); }
    bool connected() const { return connected_; }

    // Sends the set-up (little-endian, protocol 11.0, no authority); true when the server
    // answers that the connection is open.
    bool open() {
        const unsigned char setUp[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (send(fd_, setUp, sizeof(setUp), MSG_NOSIGNAL) != sizeof(setUp)) {
            return false;
        }
        unsigned char answer = 0;
        return recv(fd_, &answer, 1, 0) == 1 && answer == 1;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

TEST(VirtualDisplay, AConnectionStillOpeningOutlastsTheLastOtherClientLeaving) {
    VirtualDisplay display;
    ASSERT_TRUE(display.started()) << display.describe();
    UnopenedConnection program(display);
    ASSERT_TRUE(program.connected());
    sleepMs(200);  // the server takes the connection in

    std::string whyNot;
    ASSERT_TRUE(display.answers(&whyNot)) << whyNot;  // a client comes and goes
    sleepMs(300);                                     // time for a server reset, if there were one

    EXPECT_TRUE(program.open()) << display.describe();
}

TEST(VirtualDisplay, AProgramThatEndsWithoutAWindowIsReportedAtOnceWithWhatItSaid) {
    VirtualDisplay display;
    ASSERT_TRUE(display.started()) << display.describe();
    ChildProcess program({"sh", "-c", "echo no display for me >&2; exit 3"}, "/");
    ASSERT_TRUE(program.start());

    WindowDriver driver(display);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.findWindow("Stepfall", 40000, program), "");
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(20));

    const std::string report = describeRealWindowRun(display, &program);
    EXPECT_NE(report.find("X server Xvfb " + display.name() + ": running"), std::string::npos)
        << report;
    EXPECT_NE(report.find("display " + display.name() + " answers a client: yes"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("program: ended with status 3\n  standard error:\n    no display for me"),
              std::string::npos)
        << report;
}

// True once the process is gone or a zombie waiting for its parent.
bool hasEnded(pid_t pid) {
    const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t afterName = stat.rfind(')');
    return afterName == std::string::npos || stat.compare(afterName, 3, ") Z") == 0;
}

TEST(VirtualDisplay, AServerThatDiedIsReportedWithItsSignalAndADisplayThatDoesNotAnswer) {
    VirtualDisplay display;
    ASSERT_TRUE(display.started()) << display.describe();
    // The server writes its process id in its lock file.
    const std::string lockFile = "/tmp/.X" + displayNumber(display) + "-lock";
    const pid_t server = std::stoi(readWholeFile(lockFile));
    ASSERT_EQ(kill(server, SIGKILL), 0);
    for (int waited = 0; waited < 5000 && !hasEnded(server); waited += 20) {
        sleepMs(20);
    }

    const std::string report = describeRealWindowRun(display, nullptr);
    EXPECT_NE(report.find("X server Xvfb " + display.name() + ": killed by signal 9"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("display " + display.name() + " answers a client: no, xdpyinfo"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("program: not started"), std::string::npos) << report;
    // A killed server leaves its lock and socket behind.
    std::filesystem::remove(lockFile);
    std::filesystem::remove("/tmp/.X11-unix/X" + displayNumber(display));
}

}  // namespace
