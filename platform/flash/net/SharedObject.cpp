#include "flash/net/SharedObject.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "flash/Runtime.h"
#include "flash/net/JsonValue.h"

namespace flash::net {
namespace {

namespace fs = std::filesystem;

// The shared objects of this run, by file.
struct SharedObjects {
  std::map<fs::path, std::shared_ptr<SharedObject>> byFile;
};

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

// The record kept in the file, or an empty one when there is no readable record.
std::shared_ptr<Object> read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (in) {
    auto json = nlohmann::ordered_json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(),
                                              nullptr, false);
    if (json.is_object()) return fromJson(json).as<Object>();
  }
  return create<Object>();
}

}  // namespace

SharedObject::SharedObject(fs::path file) : file_(std::move(file)) {}

std::shared_ptr<SharedObject> SharedObject::getLocal(std::string_view name, std::string_view localPath, bool) {
  const std::optional<fs::path> file = fileOf(name, localPath);
  if (!file) throw errors::sharedObjectNotCreated();
  std::shared_ptr<SharedObject>& object = Runtime::current().extension<SharedObjects>().byFile[*file];
  if (!object) {
    object = create<SharedObject>(*file);
    object->data = read(*file);
  }
  return object;
}

std::string SharedObject::flush(int32_t) {
  std::optional<nlohmann::ordered_json> json = toJson(data);
  if (!json || !json->is_object()) json = nlohmann::ordered_json::object();
  fs::path temporary = file_;
  temporary += ".tmp";

  std::error_code error;
  fs::create_directories(file_.parent_path(), error);
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << json->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out.close();
  if (out) fs::rename(temporary, file_, error);
  if (!out || error) {
    fs::remove(temporary, error);
    throw errors::sharedObjectNotFlushed();
  }
  return "flushed";
}

void SharedObject::clear() {
  if (data)
    for (const std::string& name : data->propertyNames()) data->deleteProperty(name);
  std::error_code error;
  fs::remove(file_, error);
}

}  // namespace flash::net
