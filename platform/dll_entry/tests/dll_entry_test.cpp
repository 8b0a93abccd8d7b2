// Loading a DLL by name: its entry point runs on load and unload, a refused
// attach fails the load, exports resolve by name and by ordinal.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/boot/test_controller.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// Tests that need the sample library derive from this fixture, while the unknown-name test uses
// plain TEST and so runs without it.
class DllEntry : public ::testing::Test {
protected:
    void SetUp() override {
        if (find_library_file("sample_dll.dll").empty()) GTEST_SKIP() << "sample_dll.so is not built";
    }
    TestController controller_;
};

TEST_F(DllEntry, EntryPointRunsOnLoadAndUnload) {
    HMODULE module = LoadLibraryA("SAMPLE_DLL.DLL");
    ASSERT_NE(module, nullptr) << GetLastError();
    auto saw_ready = reinterpret_cast<int (*)()>(GetProcAddress(module, "sample_attach_saw_ready"));
    auto instance = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(module, "sample_attach_instance"));
    auto set_flag = reinterpret_cast<void (*)(int*)>(GetProcAddress(module, "sample_set_detach_flag"));
    ASSERT_TRUE(saw_ready && instance && set_flag);
    // DllMain copies 42 out of a static object of the DLL. A result of 0 would mean the entry
    // point ran before that object was constructed, or not at all.
    EXPECT_EQ(saw_ready(), 42) << "the DLL's statics exist when its entry point runs";
    EXPECT_EQ(instance(), reinterpret_cast<HINSTANCE>(module)) << "the instance is the module handle";
    int detached = 0;
    // The DLL keeps this pointer to a local and writes 1 through it on detach, so the unload has
    // to happen before the test returns.
    set_flag(&detached);
    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(detached, 1);
}

TEST_F(DllEntry, ExportsResolveByOrdinal) {
    HMODULE module = LoadLibraryW(u"sample_dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), GetProcAddress(module, "sample_attach_saw_ready"));
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(7)), GetProcAddress(module, "sample_set_detach_flag"));
    // The sample's ordinal table lists only 1 and 7, so 2 is a gap.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(2)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, "no_such_export"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(module);
}

TEST_F(DllEntry, RefusedAttachFailsTheLoad) {
    ::setenv("SAMPLE_DLL_REFUSE", "1", 1);
    // DllMain reads the variable during attach, which runs from a static constructor and so only
    // on a real load; a module left loaded by another test would keep the refusal from happening.
    HMODULE module = LoadLibraryA("sample_dll.dll");
    ::unsetenv("SAMPLE_DLL_REFUSE");
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
}

TEST(LoadLibrary, UnknownNameIsModuleNotFound) {
    TestController controller;
    EXPECT_EQ(LoadLibraryA("no_such_library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
}

}  // namespace
}  // namespace tavro::platform
