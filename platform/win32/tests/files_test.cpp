// Files on the controller's paths: mapping, open dispositions, sharing,
// reads and writes, deleting, finding.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/boot/test_controller.h"
#include "platform/win32/paths.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

// Runs the Win32 file calls against a TestController whose file system is a directory on the host.
// Each test builds its own controller, and the calls reach it without being passed it, so it must
// be in scope while they run. Results are judged by the returned value and by GetLastError, and in
// some places on the host itself through file_root(). Two tables drive one loop each; the other
// tests are sequences in which later steps depend on files and handles left by earlier ones.
// GetLastError has to be read before the next platform call, which may overwrite it.
struct Mapping {
    hw::PlatformKind kind;
    const char* controller_path;
    // Must stay relative: it is joined to file_root() with the path operator /, and an absolute
    // right-hand side would replace the root instead of extending it.
    const char* host_path;  // below the file root
};

// Directories are found ignoring case and take the spelling of the file root, so
// "c:\windows\SYSTEM32\a.ini" ends in C/WINDOWS/system32/a.ini. A ".." at the top stays at the
// top: one directory followed by three ".." still lands on etc/passwd below the file root. On
// BranoXpe the drive letter becomes the directory C, and names without a drive go there too.
constexpr Mapping kMappings[] = {
    {hw::PlatformKind::Selvo, "\\System_Disk\\Talvik\\System\\TAVRO_Config.bin", "System_Disk/Talvik/System/TAVRO_Config.bin"},
    {hw::PlatformKind::Selvo, "\\system_disk\\TALVIK\\system\\x.bin", "System_Disk/Talvik/System/x.bin"},
    {hw::PlatformKind::BranoCe6, "\\Windows\\..\\..\\..\\etc\\passwd", "etc/passwd"},
    {hw::PlatformKind::BranoCe6, "/Windows/./a.txt", "Windows/a.txt"},
    {hw::PlatformKind::BranoXpe, "C:\\WINDOWS\\system32\\TAVRO_Config.ini", "C/WINDOWS/system32/TAVRO_Config.ini"},
    {hw::PlatformKind::BranoXpe, "c:\\windows\\SYSTEM32\\a.ini", "C/WINDOWS/system32/a.ini"},
    {hw::PlatformKind::BranoXpe, "\\System_Disk\\Talvik\\System\\TAVROF_Config.bin",
     "C/System_Disk/Talvik/System/TAVROF_Config.bin"},
    {hw::PlatformKind::BranoXpe, "relative.txt", "C/relative.txt"},
};

TEST(Paths, ControllerPathsMapBelowTheFileRoot) {
    for (const auto& m : kMappings) {
        SCOPED_TRACE(m.controller_path);
        // A new controller for each row, because the same kind of path maps differently per
        // platform kind.
        TestController controller(m.kind);
        DWORD error = 0;
        const auto host = host_path(m.controller_path, error);
        // Has to be fatal, since the next line dereferences the optional.
        ASSERT_TRUE(host.has_value());
        EXPECT_EQ(*host, controller->file_root() / m.host_path);
    }
}

TEST(Paths, NamesNoFileCanHaveAreRefused) {
    TestController controller(hw::PlatformKind::Selvo);
    // An empty name, a server share, wildcards, a colon away from the drive position and a quote.
    for (const char* bad : {"", "\\\\server\\share\\x", "\\a*b", "\\a?b", "\\a\\b:c", "\\a\"b"}) {
        DWORD error = 0;
        EXPECT_FALSE(host_path(bad, error).has_value()) << bad;
        // The variable starts at zero, so a nonzero value shows that host_path itself reported a
        // reason.
        EXPECT_NE(error, 0u) << bad;
    }
}

class Files : public ::testing::Test {
protected:
    Files() : controller_(hw::PlatformKind::Selvo) {}
    // Some tests spell the same file again as a wide literal or as a host path; a change here has
    // to be made there as well.
    static constexpr const char* kPath = "\\System_Disk\\Talvik\\System\\TAVRO_Config.bin";

    // Returns the handle unchecked, so tests can provoke failures and read GetLastError straight
    // afterwards. The caller closes it; a handle left open with share mode 0 would block later
    // opens and deletes of the same file.
    HANDLE open(DWORD access, DWORD share, DWORD disposition, const char* path = kPath) {
        return CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    TestController controller_;
};

TEST_F(Files, WriteThenReadBackWithSizeAndSeek) {
    HANDLE out = CreateFileW(u"\\System_Disk\\Talvik\\System\\TAVRO_Config.bin", GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    std::vector<BYTE> data(480);
    // The byte at offset i holds i modulo 256, so a value read back tells which offset it came
    // from.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(out, data.data(), 480, &done, nullptr));
    EXPECT_EQ(done, 480u);
    EXPECT_EQ(GetFileSize(out, nullptr), 480u);
    BYTE byte;
    EXPECT_FALSE(ReadFile(out, &byte, 1, &done, nullptr)) << "opened for writing only";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_TRUE(CloseHandle(out));

    // The file was created through the wide call and is opened here through the 8-bit one; both
    // forms must name the same file.
    HANDLE in = open(GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    BYTE record[60];
    ASSERT_TRUE(ReadFile(in, record, 60, &done, nullptr));
    EXPECT_EQ(done, 60u);
    EXPECT_EQ(record[59], 59);
    // 480 - 10 = 470. The following read asks for 60 bytes and gets the last 10, and the one after
    // it succeeds with 0 bytes: reaching the end is not an error.
    EXPECT_EQ(SetFilePointer(in, -10, nullptr, FILE_END), 470u);
    ASSERT_TRUE(ReadFile(in, record, 60, &done, nullptr));
    EXPECT_EQ(done, 10u) << "a read at the end delivers what is there";
    ASSERT_TRUE(ReadFile(in, record, 60, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(WriteFile(in, record, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(in);
    EXPECT_TRUE(fs::exists(controller_->file_root() / "System_Disk/Talvik/System/TAVRO_Config.bin"));
}

// One start state with one disposition, and what the open must then report.
struct Disposition {
    DWORD disposition;
    bool exists_before;
    bool opens;
    DWORD error;  // last error after the call
    // Matters only together with exists_before; a file that was just created is empty anyway, so
    // those rows say false.
    bool truncates;
};

// Two rows open successfully and still leave ERROR_ALREADY_EXISTS: with CREATE_ALWAYS and
// OPEN_ALWAYS the last error tells whether the file was there before, so it is not a sign of
// failure.
constexpr Disposition kDispositions[] = {
    {CREATE_NEW, false, true, ERROR_SUCCESS, false},
    {CREATE_NEW, true, false, ERROR_FILE_EXISTS, false},
    {CREATE_ALWAYS, false, true, ERROR_SUCCESS, false},
    {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true},
    {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, false},
    {OPEN_EXISTING, true, true, ERROR_SUCCESS, false},
    {OPEN_ALWAYS, false, true, ERROR_SUCCESS, false},
    {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, false},
    {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, false},
    {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, true},
    {99, false, false, ERROR_INVALID_PARAMETER, false},
};

TEST_F(Files, OpenDispositions) {
    for (const auto& d : kDispositions) {
        SCOPED_TRACE(::testing::Message() << "disposition " << d.disposition << " exists " << d.exists_before);
        // Brings every row to the same start. The result is ignored because the previous row may
        // have left no file.
        DeleteFileA(kPath);
        if (d.exists_before) {
            HANDLE h = open(GENERIC_WRITE, 0, CREATE_ALWAYS);
            DWORD done;
            WriteFile(h, "abc", 3, &done, nullptr);
            CloseHandle(h);
        }
        HANDLE h = open(GENERIC_READ | GENERIC_WRITE, 0, d.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, d.opens);
        // Rows with ERROR_SUCCESS require the open to reset the last error, since the DeleteFileA
        // above may have set one.
        EXPECT_EQ(GetLastError(), d.error);
        if (h == INVALID_HANDLE_VALUE) continue;
        // The three bytes "abc" survive unless the disposition truncates: OPEN_ALWAYS on an
        // existing file gives 3, CREATE_ALWAYS gives 0.
        EXPECT_EQ(GetFileSize(h, nullptr), d.exists_before && !d.truncates ? 3u : 0u);
        CloseHandle(h);
    }
}

TEST_F(Files, MissingDirectoryAndDirectoryOpens) {
    // A missing parent directory is reported as a path error, unlike a missing file in an existing
    // directory, and CREATE_ALWAYS does not create the parent.
    EXPECT_EQ(open(GENERIC_WRITE, 0, CREATE_ALWAYS, "\\NoSuchDir\\x.bin"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(open(GENERIC_READ, 0, OPEN_EXISTING, "\\Windows"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CreateDirectoryA("\\NoSuchDir", nullptr));
    EXPECT_FALSE(CreateDirectoryA("\\NoSuchDir", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The same call as at the start of the test now succeeds, because the directory exists.
    HANDLE h = open(GENERIC_WRITE, 0, CREATE_ALWAYS, "\\NoSuchDir\\x.bin");
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // Compared for equality, so no other attribute bit may be set. The lower-case name has to find
    // the directory created as NoSuchDir.
    EXPECT_EQ(GetFileAttributesA("\\nosuchdir"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("\\nosuchdir\\y.bin"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A FIFO or a device under the file root is no file: opening it fails at
// once (a FIFO would otherwise wait for a writer; under an alarm here).
TEST_F(Files, NonRegularFilesDoNotOpen) {
    // The host path that kPath maps to; the FIFO is placed there directly on the host because the
    // Win32 calls offer no way to make one.
    const auto fifo = controller_->file_root() / "System_Disk/Talvik/System/TAVRO_Config.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The statement runs in a child process. If an open blocks, the alarm signal ends that child,
    // which is not an exit with code 0, so the test fails instead of hanging.
    EXPECT_EXIT(
        {
            ::alarm(10);
            const bool read_refused = open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING) == INVALID_HANDLE_VALUE &&
                                      GetLastError() == ERROR_ACCESS_DENIED;
            const bool write_refused = open(GENERIC_WRITE, 0, OPEN_ALWAYS) == INVALID_HANDLE_VALUE;
            std::_Exit(read_refused && write_refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_fifo(fifo)) << "nothing replaced it";
}

TEST_F(Files, ShareModesOfOpenHandlesAreHonoured) {
    HANDLE exclusive = open(GENERIC_READ, 0, CREATE_ALWAYS);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    // The second open offers to share everything, yet fails: the share mode of the handle that is
    // already open counts too.
    EXPECT_EQ(open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(DeleteFileA(kPath));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(exclusive);

    // Opening with OPEN_EXISTING also shows that the refused delete left the file in place.
    HANDLE reader = open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE second = open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(second, INVALID_HANDLE_VALUE) << "two readers that share reading";
    // Both open readers share reading only, so a writer is refused although it would itself
    // tolerate readers.
    EXPECT_EQ(open(GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    CloseHandle(second);
    EXPECT_TRUE(DeleteFileA(kPath));
    EXPECT_FALSE(DeleteFileA(kPath));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, MoveReplacesOnlyWhenAskedAndNotUnderAnOpenHandle) {
    static constexpr const char* kTemp = "\\System_Disk\\Talvik\\System\\TAVRO_Config.tmp";
    // Closes its handle before returning; otherwise the moves below would meet a sharing
    // violation.
    auto write = [&](const char* path, const char* text) {
        HANDLE h = open(GENERIC_WRITE, 0, CREATE_ALWAYS, path);
        DWORD done = 0;
        WriteFile(h, text, static_cast<DWORD>(std::strlen(text)), &done, nullptr);
        CloseHandle(h);
    };
    // Returns at most 15 characters, which is enough for the short texts used here.
    auto read = [&](const char* path) {
        HANDLE h = open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, path);
        char buffer[16] = {};
        DWORD done = 0;
        ReadFile(h, buffer, sizeof buffer - 1, &done, nullptr);
        CloseHandle(h);
        return std::string(buffer, done);
    };
    write(kPath, "old");
    write(kTemp, "new");
    // Without the replace flag an existing target stops the move. Both files must stay as they
    // are, because the next steps use them again.
    EXPECT_FALSE(MoveFileExA(kTemp, kPath, 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    HANDLE reader = open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(MoveFileExA(kTemp, kPath, MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(reader);
    // The refused replacement must not have touched the target's content.
    EXPECT_EQ(read(kPath), "old");

    EXPECT_TRUE(MoveFileExW(u"\\System_Disk\\Talvik\\System\\TAVRO_Config.tmp", u"\\System_Disk\\Talvik\\System\\TAVRO_Config.bin",
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(read(kPath), "new");
    EXPECT_EQ(GetFileAttributesA(kTemp), INVALID_FILE_ATTRIBUTES);
    // The first move consumed the source, so repeating it fails on the missing source even though
    // the target exists.
    EXPECT_FALSE(MoveFileExA(kTemp, kPath, MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, FindListsMatchingEntriesIgnoringCase) {
    for (const char* name : {"\\Windows\\a.ini", "\\Windows\\B.INI", "\\Windows\\c.txt"}) {
        CloseHandle(open(GENERIC_WRITE, 0, CREATE_ALWAYS, name));
    }
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("\\windows\\*.ini", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // FindFirstFileA already delivers the first match, so the list starts with it and the loop
    // adds the rest.
    std::vector<std::string> names{data.cFileName};
    while (FindNextFileA(find, &data)) names.emplace_back(data.cFileName);
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    // Names keep the case they were created with. A plain byte comparison would put B.INI first,
    // as 'B' is 0x42 and 'a' is 0x61.
    EXPECT_EQ(names, (std::vector<std::string>{"a.ini", "B.INI"}));
    // The refused CloseHandle must leave the search open, or the FindClose below would fail.
    EXPECT_FALSE(CloseHandle(find)) << "a search is closed with FindClose";
    EXPECT_TRUE(FindClose(find));
    EXPECT_FALSE(FindClose(find));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    CloseHandle(open(GENERIC_WRITE, 0, CREATE_ALWAYS, "\\Windows\\nodot"));
    find = FindFirstFileA("\\Windows\\*.*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Starts at 1 for the match already delivered. The four are a.ini, B.INI, c.txt and nodot, so
    // "." and ".." must not be listed.
    int count = 1;
    while (FindNextFileA(find, &data)) ++count;
    EXPECT_EQ(count, 4) << "*.* also matches a name without a dot";
    FindClose(find);

    WIN32_FIND_DATAW wide;
    // A search that matches nothing fails at once with ERROR_FILE_NOT_FOUND; ERROR_NO_MORE_FILES
    // is for the end of a search that had matches.
    EXPECT_EQ(FindFirstFileW(u"\\Windows\\*.bin", &wide), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    find = FindFirstFileW(u"\\Windows\\c.txt", &wide);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(wide.cFileName), u"c.txt");
    FindClose(find);
}

// When the buffer is large enough the result is the length without the terminator, otherwise the
// size needed with it: "C:\WINDOWS" gives 10 or 11, "\Windows" gives 8 or 9. The wide call counts
// characters, not bytes.
TEST(WindowsDirectory, PerPlatformKindWithSizeRule) {
    struct Case {
        hw::PlatformKind kind;
        const char* dir;
    };
    for (const Case c : {Case{hw::PlatformKind::BranoXpe, "C:\\WINDOWS"}, Case{hw::PlatformKind::Selvo, "\\Windows"}}) {
        TestController controller(c.kind);
        char buffer[MAX_PATH];
        EXPECT_EQ(GetWindowsDirectoryA(buffer, MAX_PATH), std::strlen(c.dir));
        EXPECT_STREQ(buffer, c.dir);
        EXPECT_EQ(GetWindowsDirectoryA(buffer, 3), std::strlen(c.dir) + 1) << "too small: the size needed";
        char16_t wide[MAX_PATH];
        EXPECT_EQ(GetWindowsDirectoryW(wide, MAX_PATH), std::strlen(c.dir));
        // Programs build their paths on it; the directory exists.
        char path[MAX_PATH];
        std::snprintf(path, sizeof path, "%s\\system32", c.dir);
        if (c.kind == hw::PlatformKind::BranoXpe) {
            EXPECT_EQ(GetFileAttributesA(path), FILE_ATTRIBUTE_DIRECTORY);
        }
    }
}

// Every handle call on a handle that is not (or no longer) one fails cleanly.
TEST_F(Files, ClosedAndForeignHandlesGiveInvalidHandle) {
    HANDLE closed = open(GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_TRUE(CloseHandle(closed));
    // A closed handle, a value that was never a handle, null and INVALID_HANDLE_VALUE must all be
    // refused alike.
    for (HANDLE h : {closed, reinterpret_cast<HANDLE>(0x1234567), static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        BYTE b[4];
        // Starts at 77 so that the 0 checked below proves that the failing read wrote the count.
        DWORD done = 77;
        EXPECT_FALSE(ReadFile(h, b, 4, &done, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(done, 0u);
        EXPECT_FALSE(WriteFile(h, b, 4, &done, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(DeviceIoControl(h, 0, b, 4, b, 4, &done, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    // Opens the empty file the first line created. Because the value differs, a stale copy of the
    // closed handle cannot reach this newer file.
    HANDLE fresh = open(GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(fresh, closed) << "handle values are not reused";
    CloseHandle(fresh);
}

}  // namespace
}  // namespace tavro::platform
