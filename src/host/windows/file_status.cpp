/*
 * Turns an open handle into a FileStatus, and builds the security that keeps what the program
 * makes to its user. statusOf reads kind, stamp and times, then hands the owner and the access
 * list to readAccess, which weighs the accounts found there against the running user's.
 * PrivateSecurity writes that same user into a descriptor of its own. Both rest on runningUser,
 * which asks the process token once and keeps the bytes until exit, because the SIDs handed out
 * point into them.
 */
#include "host/windows/file_status.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "host/windows/failure.h"
#include "host/windows/wide_text.h"

namespace vx::host::windows {

namespace {

// FILETIME counts 100 ns from 1601; file stamps count from 1970 as on every other system.
constexpr std::int64_t kTicksTo1970 = 116'444'736'000'000'000;

// Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 tick gives
// 0 s and -100 ns, which the borrow below turns into -1 s and 999,999,900 ns. The nanoseconds thus
// stay within 0 to 999,999,999.
void setTime(std::int64_t ticks, std::int64_t& seconds, std::int64_t& nanoseconds) {
  std::int64_t since1970 = ticks - kTicksTo1970;
  seconds = since1970 / 10'000'000;
  nanoseconds = since1970 % 10'000'000 * 100;
  if (nanoseconds < 0) {
    seconds -= 1;
    nanoseconds += 1'000'000'000;
  }
}

// The token's user and the owner it gives new objects (the administrators, for an elevated
// administrator): either owning a file makes it the user's.
struct RunningUser {
  // Raw token structures, each followed by the SID it points to in the same buffer. Moving a
  // vector keeps its buffer in place; a copy would still point into the old one.
  std::vector<char> user;
  std::vector<char> owner;
};

// Asks twice: the first call only tells the size, the second fills the buffer. An empty result
// means the part could not be read, and has to be tested for before the bytes are cast.
std::vector<char> tokenPart(HANDLE token, TOKEN_INFORMATION_CLASS part) {
  DWORD size = 0;
  ::GetTokenInformation(token, part, nullptr, 0, &size);
  std::vector<char> bytes(size);
  if (size == 0 || !::GetTokenInformation(token, part, bytes.data(), size, &size)) bytes.clear();
  return bytes;
}

const RunningUser& runningUser() {
  // The initialiser runs once, even when several threads arrive together. A token that cannot be
  // opened leaves both parts empty for the rest of the run, and the SIDs below are then null.
  static const RunningUser user = [] {
    RunningUser found;
    HANDLE token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return found;
    found.user = tokenPart(token, TokenUser);
    found.owner = tokenPart(token, TokenOwner);
    ::CloseHandle(token);
    return found;
  }();
  return user;
}

PSID userSid() {
  const RunningUser& user = runningUser();
  return user.user.empty() ? nullptr
                           : reinterpret_cast<const TOKEN_USER*>(user.user.data())->User.Sid;
}

PSID defaultOwnerSid() {
  const RunningUser& user = runningUser();
  return user.owner.empty() ? nullptr
                            : reinterpret_cast<const TOKEN_OWNER*>(user.owner.data())->Owner;
}

// Either SID may be null, and EqualSid needs two valid ones, hence the tests before each call.
bool isUser(PSID sid) {
  PSID user = userSid();
  PSID owner = defaultOwnerSid();
  return (user && ::EqualSid(sid, user)) || (owner && ::EqualSid(sid, owner));
}

// Those that may do anything on the machine anyway, and the file's owner as such.
bool isTrusted(PSID sid) {
  return isUser(sid) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
         ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
         ::IsWellKnownSid(sid, WinCreatorOwnerSid) ||
         ::IsWellKnownSid(sid, WinCreatorOwnerRightsSid);
}

// WRITE_DAC and WRITE_OWNER count as writing because their holder can grant himself the rest.
constexpr ACCESS_MASK kWriting = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                 FILE_DELETE_CHILD | FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC |
                                 WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Who else than the user may write, or use at all, the object of this security.
void readAccess(PSID owner, PACL dacl, FileStatus& status) {
  // What the administrators or the system own is no stranger's: they can do anything on the
  // machine anyway, and what the user made while elevated belongs to the administrators.
  status.ownedByUser = owner && (isUser(owner) || ::IsWellKnownSid(owner, WinLocalSystemSid) ||
                                 ::IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
  if (!dacl) {  // no list at all lets everybody do everything
    status.othersMayWrite = status.othersMayReach = true;
    return;
  }
  // An empty list, unlike a null one, grants nothing to anybody: the loop does not run and neither
  // flag is set.
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER* ace;
    if (!::GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
    // Deny entries are passed over, so an account both denied and allowed still counts. An
    // inherit-only entry speaks for the children of a directory, not for the directory itself.
    if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE || (ace->AceFlags & INHERIT_ONLY_ACE)) continue;
    auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = &allowed->SidStart;
    if (isTrusted(sid) || allowed->Mask == 0) continue;
    status.othersMayReach = true;
    // An entry that lets everyone read sets othersMayReach alone; one that also holds
    // FILE_APPEND_DATA sets both.
    if (allowed->Mask & kWriting) status.othersMayWrite = true;
  }
}

}  // namespace

Result<FileStatus> statusOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return lastProblem();
  FileStatus status;
  bool directory = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  // The tag tells symbolic links and junctions from other reparse points, which keep the kind
  // their attributes give. It shows up only on a handle opened on the link itself; otherwise the
  // handle is already the target's.
  bool link =
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
      (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
  // The link comes first because a link to a directory carries the directory attribute too. Pipes
  // and consoles are no disk files and end as Other.
  status.kind = link                                      ? FileKind::Other
                : directory                               ? FileKind::Directory
                : ::GetFileType(handle) == FILE_TYPE_DISK ? FileKind::Regular
                                                          : FileKind::Other;
  FileStamp& stamp = status.stamp;
  stamp.device = info.dwVolumeSerialNumber;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 2 give 4,294,967,298.
  stamp.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  auto ticksOf = [](const FILETIME& time) {
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) |
                                     time.dwLowDateTime);
  };
  setTime(ticksOf(info.ftLastWriteTime), stamp.modifiedSeconds, stamp.modifiedNanoseconds);
  FILE_BASIC_INFO basic{};
  // The change time also moves when only attributes or security change. Where it cannot be had,
  // the last write stands in for it.
  std::int64_t changed = ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                             ? basic.ChangeTime.QuadPart
                             : ticksOf(info.ftLastWriteTime);
  setTime(changed, stamp.changedSeconds, stamp.changedNanoseconds);

  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR security = nullptr;
  // The owner and the list point into `security`, so they must be read before it is freed.
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &dacl, nullptr, &security) == ERROR_SUCCESS) {
    readAccess(owner, dacl, status);
    ::LocalFree(security);
  } else {
    // Without its security the file counts as another's, open to all.
    status.othersMayWrite = status.othersMayReach = true;
  }
  return status;
}

// The rules give full access to the system, the administrators and the user. P shuts out entries
// from the directory above, and OICI passes these on to files and directories made below. Any
// failure leaves descriptor_ null, which attributes() reports as null.
PrivateSecurity::PrivateSecurity() {
  PSID user = userSid();
  wchar_t* name = nullptr;
  if (!user || !::ConvertSidToStringSidW(user, &name)) return;
  std::wstring rules =
      L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + std::wstring(name) + L")";
  ::LocalFree(name);
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1,
                                                              &descriptor_, nullptr))
    descriptor_ = nullptr;
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
}

// The conversion allocated the descriptor for LocalFree, and attributes_ points at it, so this
// object must outlive every call given its attributes.
PrivateSecurity::~PrivateSecurity() {
  if (descriptor_) ::LocalFree(descriptor_);
}

}  // namespace vx::host::windows
