// Configuration files: items as KEY = value lines, written beside the old
// file and renamed over it at close, with the faults tests can inject.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "sim/sim.h"

namespace fs = std::filesystem;

namespace sim {

bool ReadItemLine(const std::string& line, std::string& key, std::string& value)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    auto trim = [](const std::string& text) {
        const char* blanks = " \t\r\n";
        const size_t first = text.find_first_not_of(blanks);
        if (first == std::string::npos) return std::string();
        const size_t last = text.find_last_not_of(blanks);
        return text.substr(first, last - first + 1);
    };
    key = trim(line.substr(0, equals));
    value = trim(line.substr(equals + 1));
    return !key.empty();
}

std::string BoundItemValue(const std::string& value)
{
    return value.size() > ItemValueLimit ? value.substr(0, ItemValueLimit) : value;
}

// ---- ReplacingFile ----------------------------------------------------------------

ReplacingFile::ReplacingFile(const std::string& path, bool append, long long fail_after)
    : path_(path), temporary_(path + ".new"), fail_after_(fail_after)
{
    std::error_code ignored;
    if (append && fs::exists(path_, ignored)) {
        fs::copy_file(path_, temporary_, fs::copy_options::overwrite_existing, ignored);
        file_ = std::fopen(temporary_.c_str(), "ab");
    } else {
        file_ = std::fopen(temporary_.c_str(), "wb");
    }
    good_ = file_ != nullptr;
}

ReplacingFile::~ReplacingFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

bool ReplacingFile::Write(const std::string& bytes)
{
    if (!good_) return false;
    size_t count = bytes.size();
    if (fail_after_ >= 0 && written_ + static_cast<long long>(count) > fail_after_) {
        count = static_cast<size_t>(fail_after_ - written_);  // what fits before the fault
        good_ = false;
    }
    if (count > 0 && std::fwrite(bytes.data(), 1, count, file_) != count) good_ = false;
    written_ += static_cast<long long>(count);
    return good_;
}

bool ReplacingFile::Close()
{
    if (file_ == nullptr) return false;
    const bool flushed = std::fclose(file_) == 0;
    file_ = nullptr;
    std::error_code ec;
    if (!good_ || !flushed) {
        fs::remove(temporary_, ec);
        return false;
    }
    fs::rename(temporary_, path_, ec);
    if (ec) {
        fs::remove(temporary_, ec);
        return false;
    }
    return true;
}

// ---- The host's files ---------------------------------------------------------------

namespace {

bool IsReading(int mode)
{
    return mode == FILE_IN || mode == FILE_IN_ZEROONFAIL;
}

}  // namespace

OpenConfigFile::OpenConfigFile() {}

OpenConfigFile::~OpenConfigFile() {}

FILEHANDLE Host::OpenFile(const char* name, int mode, int root)
{
    if (name == nullptr) {
        Error("oapiOpenFile without a name");
        return nullptr;
    }
    if (mode != FILE_OUT && mode != FILE_APP && mode != FILE_IN && mode != FILE_IN_ZEROONFAIL) {
        Error("oapiOpenFile with access mode " + std::to_string(mode));
        return nullptr;
    }
    // Only the configuration folder is a folder of this host.
    if (root != CONFIG) return nullptr;
    if (OpenFails(name, mode)) return nullptr;
    std::string path;
    if (!ConfigPath(name, path)) return nullptr;

    auto file = std::make_unique<OpenConfigFile>();
    file->mode = mode;
    std::error_code ec;
    if (IsReading(mode)) {
        // FILE_IN gives a handle even for a missing file, with nothing to read.
        std::ifstream in;
        if (fs::is_regular_file(path, ec)) in.open(path, std::ios::binary);
        if (!in.is_open() && mode == FILE_IN_ZEROONFAIL) return nullptr;
        std::string line, key, value;
        while (std::getline(in, line)) {
            if (ReadItemLine(line, key, value)) file->items.emplace_back(key, value);
        }
    } else {
        fs::create_directories(fs::path(path).parent_path(), ec);
        file->writer = std::make_unique<ReplacingFile>(path, mode == FILE_APP, fail_write_after_);
        if (!file->writer->Good()) return nullptr;
    }
    file->number = ++file_counter_;
    FILEHANDLE handle = file.get();
    files_[handle] = std::move(file);
    return handle;
}

namespace {

const char* ModeText(int mode)
{
    return IsReading(mode) ? "reading" : "writing";
}

}  // namespace

void Host::CloseFile(FILEHANDLE handle, int mode)
{
    auto found = files_.find(handle);
    if (found == files_.end()) return Error("oapiCloseFile of a file the host never opened");
    OpenConfigFile& file = *found->second;
    if (!file.open) return Error("oapiCloseFile of file" + std::to_string(file.number) + ", already closed");
    if (mode != file.mode) {
        Error("oapiCloseFile of file" + std::to_string(file.number) + " with mode " + std::to_string(mode) +
              ", opened with mode " + std::to_string(file.mode));
    }
    file.open = false;
    if (file.writer) file.writer->Close();
    file.writer.reset();
    file.items.clear();
}

bool Host::ReadItem(FILEHANDLE handle, const char* key, std::string& value)
{
    auto found = files_.find(handle);
    if (found == files_.end()) {
        Error("an item read from a file the host never opened");
        return false;
    }
    OpenConfigFile& file = *found->second;
    const std::string name = "file" + std::to_string(file.number);
    if (!file.open) {
        Error("an item read from " + name + " after its close");
        return false;
    }
    if (!IsReading(file.mode)) {
        Error("an item read from " + name + ", opened for " + ModeText(file.mode));
        return false;
    }
    if (key == nullptr) {
        Error("an item read from " + name + " without a key");
        return false;
    }
    for (const auto& item : file.items) {
        if (item.first == key) {
            value = item.second;
            return true;
        }
    }
    return false;
}

bool Host::WriteItem(FILEHANDLE handle, const char* key, const std::string& value)
{
    auto found = files_.find(handle);
    if (found == files_.end()) {
        Error("an item written to a file the host never opened");
        return false;
    }
    OpenConfigFile& file = *found->second;
    const std::string name = "file" + std::to_string(file.number);
    if (!file.open) {
        Error("an item written to " + name + " after its close");
        return false;
    }
    if (IsReading(file.mode)) {
        Error("an item written to " + name + ", opened for reading");
        return false;
    }
    if (key == nullptr) {
        Error("an item written to " + name + " without a key");
        return false;
    }
    return file.writer->Write(std::string(key) + " = " + value + "\n");
}

std::string Host::FileName(FILEHANDLE handle) const
{
    if (handle == nullptr) return "null";
    auto found = files_.find(handle);
    return found == files_.end() ? "unknown" : "file" + std::to_string(found->second->number);
}

std::vector<std::string> Host::OpenFileNames() const
{
    std::map<int, std::string> open;  // in the order they were opened
    for (const auto& entry : files_) {
        if (entry.second->open) open[entry.second->number] = "file" + std::to_string(entry.second->number);
    }
    std::vector<std::string> names;
    for (const auto& entry : open) names.push_back(entry.second);
    return names;
}

}  // namespace sim
