/*
 * Writes files so that a failed save leaves the path as it stood. SaveFile writes an absent or
 * regular path through a hidden temporary file in the same folder, and renames it over the path
 * only once WriteAndClose reports no error; anything else at the path is written in place.
 * CreateNewFile and OpenToWriteAnew hand out descriptors for files that must be new or are to be
 * emptied, and refuse links, pipes, devices and folders. WriteNewFile fills such a new file and
 * removes it again when the write fails.
 */
#include "replay/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace terrivox {

namespace {

std::string Reason(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

// Writes and closes; false with the first failure's message. The file is
// closed in every case.
bool WriteAndClose(std::FILE* file, const std::string& path,
                   const std::function<bool(std::FILE*, std::string*)>& write, std::string* problem) {
  std::string writeProblem;
  const bool written = write(file, &writeProblem);
  int error = 0;
  // ferror also catches an earlier failed write by the callback even when the final flush
  // succeeds; EIO is used when errno holds no code.
  if (std::fflush(file) != 0 || std::ferror(file) != 0) error = errno != 0 ? errno : EIO;
  // A close failure counts only when nothing failed before it, so the first failure's reason is
  // the one reported.
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (!written) {
    *problem = writeProblem.empty() ? Reason(path, error != 0 ? error : EIO) : writeProblem;
    return false;
  }
  if (error != 0) {
    *problem = Reason(path, error);
    return false;
  }
  return true;
}

// The mode a file made by an ordinary open would get: an existing file's
// own, else 0666 less the umask.
mode_t ModeFor(const struct stat* existing) {
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
  if (existing != nullptr) return existing->st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and put straight back.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes and closes a file this program has just made at `made`, taking its
// descriptor, and removes it on a failure; the messages name `path`.
bool WriteMadeFile(int descriptor, const std::string& made, const std::string& path,
                   const std::function<bool(std::FILE*, std::string*)>& write, std::string* problem) {
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    *problem = Reason(path, errno);
    // The descriptor is still owned here when fdopen fails, so it is closed by hand before the
    // made file is removed.
    close(descriptor);
    unlink(made.c_str());
    return false;
  }
  // errno is cleared so that WriteAndClose does not take an old code as the cause of a flush or
  // close failure.
  errno = 0;
  if (!WriteAndClose(file, path, write, problem)) {
    unlink(made.c_str());
    return false;
  }
  return true;
}

constexpr char kNotARegularFile[] = "not a regular file (a pipe, a device or a socket)";

}  // namespace

int CreateNewFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int OpenToWriteAnew(const std::string& path, bool* created, std::string* problem) {
  *created = false;
  int descriptor = CreateNewFile(path);
  if (descriptor >= 0) {
    *created = true;
    return descriptor;
  }
  if (errno != EEXIST) {
    *problem = Reason(path, errno);
    return -1;
  }
  // Something is there: opened without following a link or waiting on a
  // pipe, and looked at before anything is changed.
  descriptor = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat status {};
  if (descriptor < 0) {
    const int error = errno;
    // O_NOFOLLOW makes the open fail on a symbolic link, so lstat tells that case apart from the
    // others; with O_NONBLOCK a pipe with no reader fails with ENXIO instead of waiting.
    const bool link = lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    *problem = "cannot write " + path + ": " +
               (link              ? std::string("a symbolic link (give the file it names)")
                : error == ENXIO  ? std::string(kNotARegularFile)
                : error == EISDIR ? std::string("a folder")
                                  : std::string(std::strerror(error)));
    return -1;
  }
  // The type is checked on the opened descriptor, so the thing judged is the thing written; status
  // stays zeroed when fstat fails, which reports not a regular file.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    *problem = "cannot write " + path + ": " + (S_ISDIR(status.st_mode) ? "a folder" : kNotARegularFile);
    close(descriptor);
    return -1;
  }
  const int flags = fcntl(descriptor, F_GETFL);
  // The file is emptied only after the type check, and O_NONBLOCK is then cleared so that later
  // writes block as ordinary ones do.
  if (ftruncate(descriptor, 0) != 0 || flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    *problem = Reason(path, errno);
    close(descriptor);
    return -1;
  }
  return descriptor;
}

bool WriteNewFile(int descriptor, const std::string& path,
                  const std::function<bool(std::FILE*, std::string*)>& write, std::string* problem) {
  return WriteMadeFile(descriptor, path, path, write, problem);
}

bool SaveFile(const std::string& path, const std::function<bool(std::FILE*, std::string*)>& write,
              std::string* problem) {
  struct stat existing {};
  const bool exists = lstat(path.c_str(), &existing) == 0;
  // lstat does not follow links, so a symbolic link also counts as not a regular file and is
  // written in place through fopen, which follows it; a failure there leaves whatever was partly
  // written.
  if (exists && !S_ISREG(existing.st_mode)) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      *problem = Reason(path, errno);
      return false;
    }
    return WriteAndClose(file, path, write, problem);
  }

  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For saves/game.rep the temporary is saves/.game.rep.XXXXXX, which mkstemp fills in; the same
  // folder keeps the rename on one file system.
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    *problem = Reason(path, errno);
    return false;
  }
  // mkstemp makes the file readable and writable by its owner alone, so the replaced file's mode,
  // or the one an ordinary open would give, is set instead.
  fchmod(descriptor, ModeFor(exists ? &existing : nullptr));
  if (!WriteMadeFile(descriptor, temporary, path, write, problem)) return false;
  // The rename replaces the path in one step; when it fails the finished temporary is removed and
  // the path keeps its old contents.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    *problem = Reason(path, errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace terrivox
