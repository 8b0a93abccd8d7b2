// The state directory: its kind written before anything else of an
// installation, refused when missing, unreadable or another; one install
// under its lock; refused when it cannot be written; folders that are files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "platform/boot/test_controller.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::string text;
    std::getline(in, text);
    return text;
}

Controller& boot_on(const fs::path& dir, hw::PlatformKind kind) {
    BootOptions options;
    options.rig = hw::default_rig(kind);
    options.state_dir = dir;
    options.manual_clock = true;
    return boot(std::move(options));
}

// The boot's StateError message, or "" when it booted.
std::string refusal(const fs::path& dir, hw::PlatformKind kind) {
    try {
        boot_on(dir, kind);
        shutdown();
        return "";
    } catch (const StateError& e) {
        return e.what();
    }
}

// A boot killed after writing the kind and before the registry: the same kind
// installs on the next boot, another kind stays refused.
TEST(StateDir, KindComesFirstAndAKilledInstallStaysItsKind) {
    TempDir dir;
    boot_on(dir.path(), hw::PlatformKind::Selvo);
    shutdown();
    EXPECT_EQ(read_file(dir.path() / "platform"), "selvo");
    fs::remove(dir.path() / "registry.txt");
    EXPECT_NE(refusal(dir.path(), hw::PlatformKind::BranoXpe).find("holds a selvo controller"), std::string::npos);
    EXPECT_TRUE(boot_on(dir.path(), hw::PlatformKind::Selvo).installed_now());
    shutdown();
}

TEST(StateDir, MissingOrUnreadableKindIsRefused) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& kind_file);
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& f) { fs::remove(f); }, "holds a registry but no file"},
        {"empty", [](const fs::path& f) { write_file(f, ""); }, "names no platform kind"},
        {"unknown", [](const fs::path& f) { write_file(f, "brano-xp\n"); }, "names no platform kind"},
        {"a directory",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "names no platform kind"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        boot_on(dir.path(), hw::PlatformKind::BranoCe6);
        shutdown();
        c.spoil(dir.path() / "platform");
        for (auto kind : {hw::PlatformKind::BranoXpe, hw::PlatformKind::BranoCe6}) {
            const std::string message = refusal(dir.path(), kind);
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
        EXPECT_FALSE(controller_running());
    }
}

// First boots of different kinds at once: exactly one kind installs, and
// every boot that went through is of that kind.
TEST(StateDir, ConcurrentFirstBootsInstallOneKind) {
    constexpr hw::PlatformKind kKinds[] = {hw::PlatformKind::BranoXpe, hw::PlatformKind::Selvo};
    for (int round = 0; round < 6; ++round) {
        TempDir dir;
        std::vector<std::pair<pid_t, int>> children;
        for (int i = 0; i < 6; ++i) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                try {
                    boot_on(dir.path(), kKinds[i % 2]);
                    shutdown();
                    std::_Exit(10 + i % 2);
                } catch (const StateError&) {
                    std::_Exit(20 + i % 2);
                } catch (...) {
                    std::_Exit(1);
                }
            }
            children.emplace_back(pid, i % 2);
        }
        std::set<int> booted;
        for (const auto& [pid, kind] : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            ASSERT_TRUE(code == 10 + kind || code == 20 + kind) << "round " << round << " exit " << code;
            if (code < 20) booted.insert(kind);
        }
        ASSERT_EQ(booted.size(), 1u) << "round " << round << ": two kinds booted on one state directory";
        EXPECT_EQ(read_file(dir.path() / "platform"), hw::to_string(kKinds[*booted.begin()]));
    }
}

// A directory this process cannot write refuses the boot: its changes would
// be dropped at the end. As root, the child gives up root first, since root
// writes anywhere the mode bits forbid.
TEST(StateDir, UnwritableDirectoryIsRefused) {
    TempDir dir;
    const fs::path state = dir.path() / "state";
    boot_on(state, hw::PlatformKind::BranoXpe);
    shutdown();
    ::chmod(dir.path().c_str(), 0755);
    for (const fs::path& p : {state, state / "files", state / "shared"}) ::chmod(p.c_str(), 0555);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            ::setenv("TAVRO_STATE", state.c_str(), 1);
            ::unsetenv("TAVRO_RIG");
            ::unsetenv("TAVRO_PLATFORM");
            controller();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(2), "cannot write in .*state");
    for (const fs::path& p : {state, state / "files", state / "shared"}) ::chmod(p.c_str(), 0755);
}

// The save at the end of the process fails (its registry file was replaced
// by a directory meanwhile): the process says why and ends with status 1.
TEST(StateDir, FailedSaveAtTheEndMakesTheExitStatusNonZero) {
    TempDir dir;
    EXPECT_EXIT(
        {
            ::setenv("TAVRO_STATE", dir.path().c_str(), 1);
            ::unsetenv("TAVRO_RIG");
            ::unsetenv("TAVRO_PLATFORM");
            const fs::path registry = controller().registry_file();
            fs::remove(registry);
            fs::create_directory(registry);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "registry.txt is not a regular file");
    TempDir fine;
    EXPECT_EXIT(
        {
            ::setenv("TAVRO_STATE", fine.path().c_str(), 1);
            controller();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StateDir, FoldersThatAreFilesAreNamed) {
    for (const char* folder : {"files", "shared"}) {
        TempDir dir;
        write_file(dir.path() / folder, "a plain file");
        const std::string message = refusal(dir.path(), hw::PlatformKind::BranoXpe);
        EXPECT_NE(message.find((dir.path() / folder).string() + " is not a directory"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace tavro::platform
