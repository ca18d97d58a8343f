// Configuration files: items as KEY = value lines, read by the host's rules
// (docs/hosting.md), written beside the old file and renamed over it at
// close, with the faults tests can inject.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sim/sim.h"

namespace fs = std::filesystem;

namespace sim {

#ifdef _WIN32
// ReplacingFile opens its file in binary mode, where the C library translates nothing, so the CR
// has to be part of the text written.
const char* const ItemLineEnd = "\r\n";
#else
const char* const ItemLineEnd = "\n";
#endif

bool FindItem(const std::string& content, const std::string& key, std::string& value)
{
    for (std::string line : SplitLines(content)) {
        // The host reads each line into a buffer of ItemLineSize bytes; a
        // line that does not fit ends the search.
        if (line.size() >= ItemLineSize) return false;
        // Done after the length check, so the limit counts the line as SplitLines gave it: 511
        // bytes pass, 512 end the search.
        line = HostLine(line);
        if (EqualNoCase(line, "END_PARSE")) return false;
        const size_t equals = line.find('=');
        // Without an equals sign substr takes the whole line, so a bare key still matches here and
        // reaches the check below.
        if (!EqualNoCase(TrimBlanks(line.substr(0, equals)), key)) continue;
        // The first line of the key decides; without a value it is not found.
        if (equals == std::string::npos) return false;
        // Only the first equals sign splits: "A = b=c" gives "b=c". An empty value returns false,
        // but has by then overwritten the caller's string.
        value = TrimBlanks(line.substr(equals + 1));
        return !value.empty();
    }
    return false;
}

// ---- Whole files ---------------------------------------------------------------------

bool ReadWholeFile(const std::string& path, std::string& content)
{
    content.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char block[4096];
    size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) content.append(block, count);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and
    // must be asked before the close.
    const bool good = std::ferror(file) == 0;
    std::fclose(file);
    return good;
}

bool WriteWholeFile(const std::string& path, const std::string& content)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its own result counts too, since buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// ---- ReplacingFile ----------------------------------------------------------------

ReplacingFile::ReplacingFile(const std::string& path, bool append, long long fail_after)
    : path_(path), temporary_(path + ".new"), fail_after_(fail_after)
{
    // Appending: the new file starts as a copy of the old one. Copied by
    // hand: the C++ library's copy_file is built on its streams.
    std::string existing;
    // A missing old file leaves existing empty, so appending to it simply starts a new file.
    if (append) ReadWholeFile(path_, existing);
    file_ = std::fopen(temporary_.c_str(), "wb");
    good_ = file_ != nullptr;
    // The copied bytes are not added to written_: fail_after_ limits only what Write is given.
    if (good_ && !existing.empty()) good_ = std::fwrite(existing.data(), 1, existing.size(), file_) == existing.size();
}

ReplacingFile::~ReplacingFile()
{
    // Still set only when Close was never called: the file is then abandoned, its temporary
    // removed and the old file left as it was.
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
    // With fail_after_ 10 and 8 bytes written, a write of 5 would make 13: 2 bytes go out and this
    // and every later write fails. Reaching exactly 10 still succeeds.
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
    // Closed before the rename, because the last buffered bytes may fail only here and Windows
    // does not normally rename a file that is open.
    const bool flushed = std::fclose(file_) == 0;
    // Keeps the destructor from closing the file again and makes a second Close return false.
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

// ---- The configuration folder --------------------------------------------------------

ConfigFiles::~ConfigFiles()
{
    RemoveTemporaryFolder();
}

void ConfigFiles::SetConfigFolder(const std::string& folder)
{
    config_folder_ = folder;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
}

std::string ConfigFiles::ConfigFolder()
{
    if (config_folder_.empty()) {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = ".";
        for (int attempt = 0;; ++attempt) {
            fs::path candidate = base / ("tarvik-sim-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt));
            // create_directory returns false without an error for a folder that exists, so true
            // means that this call made it and no other run shares it.
            if (fs::create_directory(candidate, ec) && !ec) {
                temporary_folder_ = candidate.string();
                break;
            }
            // Ends the loop even where no folder can be made: once attempt 1001 has failed too,
            // its name is taken as it is.
            if (attempt > 1000) {
                temporary_folder_ = candidate.string();
                fs::create_directories(candidate, ec);
                break;
            }
        }
        config_folder_ = temporary_folder_;
    }
    return config_folder_;
}

void ConfigFiles::RemoveTemporaryFolder()
{
    // Empty unless ConfigFolder made a folder itself, so one given to SetConfigFolder is never
    // deleted here.
    if (temporary_folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(temporary_folder_, ignored);
    // A folder set after the temporary one was made stays in use.
    if (config_folder_ == temporary_folder_) config_folder_.clear();
    temporary_folder_.clear();
}

bool ConfigFiles::ConfigPath(const std::string& name, std::string& path)
{
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // Joining an absolute path to the folder with the / operator would drop the folder, so such
    // names are refused first, as are names with a colon, which Windows uses for drives.
    if (relative.empty() || relative[0] == '/' || relative.find(':') != std::string::npos) return false;
    for (const auto& part : fs::path(relative)) {
        // Refused anywhere in the name, so "a/../b" fails although it would stay inside the
        // folder.
        if (part == "..") return false;
    }
    path = (fs::path(ConfigFolder()) / relative).string();
    return true;
}

void ConfigFiles::FailOff()
{
    fail_open_.clear();
    // A writer takes its limit when it is opened, so a file already open keeps the old one.
    fail_write_after_ = -1;
}

void ConfigFiles::ResetFiles()
{
    // Goes first: destroying an unfinished writer closes and removes its temporary file, which
    // must happen before the folder itself is deleted.
    files_.clear();
    FailOff();
    RemoveTemporaryFolder();
    config_folder_.clear();
    file_counter_ = 0;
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

FILEHANDLE ConfigFiles::OpenFile(const char* name, int mode, int root)
{
    if (name == nullptr) {
        log_.Error("oapiOpenFile without a name");
        return nullptr;
    }
    if (mode != FILE_OUT && mode != FILE_APP && mode != FILE_IN && mode != FILE_IN_ZEROONFAIL) {
        log_.Error("oapiOpenFile with access mode " + std::to_string(mode));
        return nullptr;
    }
    // Compares the name exactly as the module passed it, before ConfigPath changes its
    // backslashes. Nothing is logged.
    if (OpenFails(name, mode)) return nullptr;
    // Only the configuration folder is a folder of this host. Reading
    // elsewhere finds nothing; writing, as the host does, always gives a
    // handle, whose writes go nowhere when the file cannot be made.
    std::string path;
    const bool here = root == CONFIG && ConfigPath(name, path);
    auto file = std::make_unique<OpenConfigFile>();
    file->mode = mode;
    std::error_code ec;
    if (IsReading(mode)) {
        // FILE_IN gives a handle even for a missing file, with nothing to read.
        const bool readable = here && fs::is_regular_file(path, ec);
        // The check for a regular file comes first because fopen can succeed on a directory on
        // some systems.
        if (!readable || !ReadWholeFile(path, file->content)) {
            file->content.clear();
            if (mode == FILE_IN_ZEROONFAIL) return nullptr;
        }
    } else if (here) {
        fs::create_directories(fs::path(path).parent_path(), ec);
        file->writer = std::make_unique<ReplacingFile>(path, mode == FILE_APP, fail_write_after_);
    }
    // Counted only once a handle is certain, so failed opens leave no gaps in the numbering.
    file->number = ++file_counter_;
    FILEHANDLE handle = file.get();
    // The map owns the object and the handle is its address, which stays the same when the
    // unique_ptr moves.
    files_[handle] = std::move(file);
    return handle;
}

namespace {

const char* ModeText(int mode)
{
    return IsReading(mode) ? "reading" : "writing";
}

}  // namespace

void ConfigFiles::CloseFile(FILEHANDLE handle, int mode)
{
    auto found = files_.find(handle);
    if (found == files_.end()) return log_.Error("oapiCloseFile of a file the host never opened");
    OpenConfigFile& file = *found->second;
    if (!file.open) return log_.Error("oapiCloseFile of file" + std::to_string(file.number) + ", already closed");
    // Reported only; the file is closed all the same, in the way it was opened.
    if (mode != file.mode) {
        log_.Error("oapiCloseFile of file" + std::to_string(file.number) + " with mode " + std::to_string(mode) +
              ", opened with mode " + std::to_string(file.mode));
    }
    // The entry stays in files_ so that its address cannot be reused for another file, and a later
    // use of the handle is reported as after the close.
    file.open = false;
    if (file.writer) file.writer->Close();
    file.writer.reset();
    file.content.clear();
}

OpenConfigFile* ConfigFiles::ItemFile(FILEHANDLE handle, const char* key, bool writing)
{
    const std::string call = writing ? "an item written to " : "an item read from ";
    auto found = files_.find(handle);
    if (found == files_.end()) {
        log_.Error(call + "a file the host never opened");
        return nullptr;
    }
    OpenConfigFile& file = *found->second;
    const std::string name = "file" + std::to_string(file.number);
    if (!file.open) {
        log_.Error(call + name + " after its close");
        return nullptr;
    }
    // Equal means a mismatch: a file opened for reading (true) with an item to write (true), or
    // one opened for writing (false) with an item to read (false).
    if (IsReading(file.mode) == writing) {
        log_.Error(call + name + ", opened for " + ModeText(file.mode));
        return nullptr;
    }
    if (key == nullptr) {
        log_.Error(call + name + " without a key");
        return nullptr;
    }
    return &file;
}

bool ConfigFiles::ReadItem(FILEHANDLE handle, const char* key, std::string& value)
{
    OpenConfigFile* file = ItemFile(handle, key, false);
    if (file == nullptr) return false;
    // Every read starts again at the top of the file.
    return FindItem(file->content, key, value);
}

bool ConfigFiles::WriteItem(FILEHANDLE handle, const char* key, const std::string& value)
{
    OpenConfigFile* found = ItemFile(handle, key, true);
    if (found == nullptr) return false;
    OpenConfigFile& file = *found;
    if (!file.writer) return false;  // a file that could not be made
    // The item goes out as one write, so a limit set by FailWrite can cut it mid-line: key A with
    // value 1 is 6 bytes with LF, 7 with CR LF.
    return file.writer->Write(std::string(key) + " = " + value + ItemLineEnd);
}

std::string ConfigFiles::FileName(FILEHANDLE handle) const
{
    if (handle == nullptr) return "null";
    auto found = files_.find(handle);
    return found == files_.end() ? "unknown" : "file" + std::to_string(found->second->number);
}

void ConfigFiles::ReportFilesLeftOpen()
{
    for (const std::string& file : OpenFileNames()) log_.Error(file + " was left open by the module");
    // Writers left open are destroyed without Close, so what they wrote is discarded and the old
    // files remain.
    files_.clear();
}

std::vector<std::string> ConfigFiles::OpenFileNames() const
{
    // files_ is sorted by address, so the names are sorted again by number; as numbers, 10 comes
    // after 9, where the text "file10" would come before "file2".
    std::map<int, std::string> open;  // in the order they were opened
    for (const auto& entry : files_) {
        if (entry.second->open) open[entry.second->number] = "file" + std::to_string(entry.second->number);
    }
    std::vector<std::string> names;
    for (const auto& entry : open) names.push_back(entry.second);
    return names;
}

}  // namespace sim
