// Runs a stretch of a test as an ordinary user. The tests may run as root,
// who reads every file whatever its mode; as user 65534 a file of mode 000
// is refused as it is to a player. Where the tests already run as an
// ordinary user nothing changes. The current folder (the test's) must let
// that user write in it, and the files the stretch reads elsewhere be
// open to others.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>

class OrdinaryUser {
 public:
  // `reached`: folders the stretch reads besides the current one.
  explicit OrdinaryUser(std::initializer_list<const char*> reached = {}) {
    if (geteuid() != 0) return;
    switched_ = seteuid(kNobody) == 0;
    // Asked as the effective user: access() answers for the real one, root.
    bool reach = switched_ && can("/", X_OK) && can(".", W_OK | X_OK);
    for (const char* p : reached) reach = reach && can(p, R_OK | X_OK);
    // A root folder closed to others (a chroot made in a private folder)
    // leaves that user nothing to run the test in.
    if (!reach && switched_) back();
    failed_ = !reach;
  }
  ~OrdinaryUser() { back(); }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;
  // False when the tests run as root and cannot run this stretch as another user.
  bool ok() const { return !failed_; }

 private:
  static constexpr uid_t kNobody = 65534;
  static bool can(const char* path, int mode) { return faccessat(AT_FDCWD, path, mode, AT_EACCESS) == 0; }
  void back() {
    if (!switched_) return;
    switched_ = false;
    if (seteuid(0) != 0) _exit(99);  // the other tests would run as the wrong user
  }
  bool switched_ = false;
  bool failed_ = false;
};
