#include "flash/net/SharedObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "flash/Array.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/net/JsonValue.h"

namespace flash::net {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The shared objects of this run, by file.
struct SharedObjects {
  std::map<fs::path, std::shared_ptr<SharedObject>> byFile;
  bool leftoversRemoved = false;  // what saves cut off in earlier runs left
};

// Removes the temporary files ("NAME.json.tmp") that saves cut off by a kill left anywhere under the
// folder: the record beside each is the last whole one. Only plain files go; links are not followed.
void removeCutOffSaves(const fs::path& folder) {
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->path().filename().string().ends_with(".json.tmp") && it->is_regular_file(ignored) &&
        !it->is_symlink(ignored))
      fs::remove(it->path(), ignored);
  }
}

bool validName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("~%&\\;:\"',<>?#/ ").find(c) != std::string_view::npos)
      return false;
  return true;
}

// The file of a name and path, inside the data folder, or nothing when they would leave it.
std::optional<fs::path> fileOf(std::string_view name, std::string_view localPath) {
  const fs::path& dataDir = Runtime::current().dataDir;
  if (dataDir.empty() || !validName(name)) return std::nullopt;
  if (localPath.empty()) localPath = "/";
  if (!localPath.starts_with('/') || localPath.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
    return std::nullopt;
  fs::path file = dataDir / "shared";
  // Empty and "." components name the folder they are in, so "/a//b/" and "/a/./b" are "/a/b".
  for (size_t start = 1; start <= localPath.size();) {
    const size_t end = std::min(localPath.find('/', start), localPath.size());
    const std::string_view folder = localPath.substr(start, end - start);
    if (folder == "..") return std::nullopt;
    if (!folder.empty() && folder != ".") file /= folder;
    start = end + 1;
  }
  file /= std::string(name) + ".json";
  return file;
}

// The bytes of a shared object's file, read only from a regular file of at most kFileLimit bytes.
enum class SavedFile { Whole, Missing, Failed };
SavedFile readSaved(const fs::path& file, std::string& text, std::string& why) {
  // O_NONBLOCK: a pipe standing there cannot hold up the start.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return SavedFile::Missing;  // nothing kept yet
    why = std::strerror(errno);
    return SavedFile::Failed;
  }
  const std::string tooLarge = "larger than "s + SharedObject::kFileLimitText;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<uint64_t>(status.st_size) > SharedObject::kFileLimit) {
    why = tooLarge;
  } else {
    text.reserve(static_cast<size_t>(status.st_size));
    // One byte past the limit shows a file that grew since it was looked at.
    char buffer[65536];
    for (;;) {
      const size_t wanted = std::min(sizeof buffer, SharedObject::kFileLimit + 1 - text.size());
      const ssize_t n = ::read(fd, buffer, wanted);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) why = std::strerror(errno);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
      if (text.size() > SharedObject::kFileLimit) {
        why = tooLarge;
        break;
      }
    }
  }
  ::close(fd);
  if (why.empty()) return SavedFile::Whole;
  text.clear();
  text.shrink_to_fit();
  return SavedFile::Failed;
}

// Moves an unreadable file out of the way of the next save, to "<file>.corrupt" or, when earlier
// runs left that, to the first free "<file>.2.corrupt", "<file>.3.corrupt", ...: a damaged file never
// replaces another. The name it went to, or nothing with `error` saying why.
fs::path keepAside(const fs::path& file, std::error_code& error) {
  fs::path aside = file;
  aside += ".corrupt";
  for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n) {
    aside = file;
    aside += "." + std::to_string(n) + ".corrupt";
  }
  fs::rename(file, aside, error);
  return error ? fs::path() : aside;
}

}  // namespace

void SharedObject::read() {
  data = create<Object>();
  std::string text;
  std::string why;
  if (const SavedFile read = readSaved(file_, text, why); read == SavedFile::Missing) {
    return;
  } else if (read == SavedFile::Failed) {
    // said below
  } else if (std::optional<Value> record = parseJson(text, &why)) {
    if (record->isObject() && !record->as<Array>()) {  // a plain Object, as parseJson makes records
      data = record->object();
      return;
    }
    why = "not a record";
  }
  std::string line = "SharedObject: cannot read " + file_.filename().string() + ": " + why;
  std::error_code error;
  if (const fs::path aside = keepAside(file_, error); !aside.empty()) {
    line += "; kept as " + aside.filename().string();
  } else {
    keepFile_ = true;
    line += "; it cannot be moved aside (" + error.message() + "), so it is not saved over";
  }
  traceLine(line);
}

SharedObject::SharedObject(fs::path file) : file_(std::move(file)) {}

std::shared_ptr<SharedObject> SharedObject::getLocal(std::string_view name, std::string_view localPath, bool) {
  const std::optional<fs::path> file = fileOf(name, localPath);
  if (!file) throw errors::sharedObjectNotCreated();
  SharedObjects& objects = Runtime::current().extension<SharedObjects>();
  if (!std::exchange(objects.leftoversRemoved, true)) removeCutOffSaves(Runtime::current().dataDir / "shared");
  std::shared_ptr<SharedObject>& object = objects.byFile[*file];
  if (!object) {
    object = create<SharedObject>(*file);
    object->read();
  }
  return object;
}

std::string SharedObject::flush(int32_t) {
  const auto refuse = [&](std::string_view why) {
    traceLine("SharedObject: cannot save " + file_.filename().string() + ": " + std::string(why));
    return errors::sharedObjectNotFlushed();
  };
  if (keepFile_) throw refuse("the unreadable file there is kept");
  std::optional<nlohmann::ordered_json> json;
  try {
    json = toJson(data);
  } catch (const JsonTooDeep& tooDeep) { throw refuse(tooDeep.what()); }
  if (!json || !json->is_object()) json = nlohmann::ordered_json::object();
  fs::path temporary = file_;
  temporary += ".tmp";

  std::error_code error;
  fs::create_directories(file_.parent_path(), error);
  // The new record goes to disk whole before it takes the old one's place: a power loss leaves the
  // old record or the new, never an empty file.
  // Numbers are written as the runtime writes them: a whole number read back is saved as it was.
  const std::string text = jsonText(*json) + '\n';
  // Kept whole, or the next start would have to set it aside.
  if (text.size() > kFileLimit) throw refuse("larger than "s + kFileLimitText);
  bool saved = false;
  if (const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); fd >= 0) {
    saved = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    saved = ::close(fd) == 0 && saved;
  }
  if (saved) {
    fs::rename(temporary, file_, error);
    saved = !error;
  }
  if (saved) {
    if (const int folder = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
    return "flushed";
  }
  const int failure = error ? error.value() : errno;
  fs::remove(temporary, error);
  throw refuse(std::strerror(failure));
}

void SharedObject::clear() {
  if (data)
    for (const std::string& name : data->propertyNames()) data->deleteProperty(name);
  if (keepFile_) return;
  std::error_code error;
  fs::remove(file_, error);
}

}  // namespace flash::net
