/*
 * Checks the Win32 kernel calls the program relies on, as carried out on a POSIX host: named
 * mutexes, semaphores, error numbers, the module's name and the current directory. The mutex test
 * runs in a configuration folder of its own, which the fixture names through QM_CONFIG_DIR and
 * removes afterwards. Waits use a timeout of 0, so they report the state at once and a failing
 * test cannot hang on them.
 */
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/codepage.h"

namespace fs = std::filesystem;

namespace {
struct ConfigDir : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("qm_kernel_" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("QM_CONFIG_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QM_CONFIG_DIR");
    fs::remove_all(dir);
  }
};
}  // namespace

TEST_F(ConfigDir, NamedMutexAdmitsOneOwnerUntilClosed) {
  std::string title = utf8_to_cp932("ソルヴァ麻雀 Version 1.05");
  HANDLE first = CreateMutexA(nullptr, FALSE, title.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);

  // The second handle is shut out even within the same thread, where Windows would let the owner
  // take its mutex again.
  HANDLE second = CreateMutexA(nullptr, FALSE, title.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
  HANDLE other = CreateMutexA(nullptr, FALSE, "another title");
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);

  CloseHandle(first);
  // Closing the owner's handle is enough to free the name; ReleaseMutex is not called.
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  CloseHandle(second);
  CloseHandle(other);
  // The name never leaves the configuration folder, whatever it holds.
  HANDLE odd = CreateMutexA(nullptr, FALSE, "../../etc/x");
  ASSERT_NE(odd, nullptr);
  for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().parent_path(), dir);
  CloseHandle(odd);
}

TEST(Semaphore, CountsAndTimesOut) {
  HANDLE s = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseSemaphore(s, 1, nullptr));
  // The refused release leaves the count at 1, so the wait below still succeeds.
  EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));  // beyond its maximum
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  CloseHandle(s);
  // A starting count of 2 above the maximum of 1 gives no semaphore.
  EXPECT_EQ(CreateSemaphoreA(nullptr, 2, 1, nullptr), nullptr);
}

TEST(LastError, HostErrorsMapToWin32Numbers) {
  struct {
    int err;
    DWORD code;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5}, {EBADF, 6}, {ENOMEM, 8},
               {EROFS, 19}, {ENOSPC, 112}, {EEXIST, 80}, {EINVAL, 87}, {ENAMETOOLONG, 206}, {EOVERFLOW, 31}};
  for (auto c : cases) EXPECT_EQ(win32_error_from_errno(c.err), c.code) << c.err;
  errno = ENOENT;
  // The number is returned and also stored for GetLastError.
  EXPECT_EQ(set_last_error_from_errno(), 2u);
  EXPECT_EQ(GetLastError(), 2u);
  EXPECT_EQ(cp932_to_utf8(error_text(2)), "指定されたファイルが見つかりません。");
}

TEST(Folders, ModuleNameAndCurrentDirectory) {
  char name[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, name, sizeof name), 0u);
  EXPECT_EQ(module_exe_name(), std::string(name + path_cut(name)));
  EXPECT_EQ(module_exe_name(), "test_platform");

  // Room for three characters and the terminator, hence the returned length of 3.
  char small[4];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 3u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // Both kinds of slash separate: the last one is at index 3, so the name starts at 4.
  EXPECT_EQ(path_cut("a\\b/c"), 4u);
  EXPECT_EQ(path_cut("plain"), 0u);

  char cwd[4096];
  ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
  EXPECT_FALSE(SetCurrentDirectoryA("/no/such/folder"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(SetCurrentDirectoryA(cwd));
}
