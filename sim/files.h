// Part of sim/sim.h: the host's configuration files, read and written by
// the host's rules.
#ifndef TARVIK_SIM_FILES_H
#define TARVIK_SIM_FILES_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// A whole file's bytes, read or written anew; false when that fails.
bool ReadWholeFile(const std::string& path, std::string& content);
bool WriteWholeFile(const std::string& path, const std::string& content);

// The host's item reader over a file's bytes: the value of the first line
// whose key matches the key in any case, `;` comments and the blanks and
// tabs at both ends dropped; false when the key is not found, its value is
// empty, or a line of ItemLineSize bytes or more or END_PARSE comes first.
// A value is at most ItemLineSize - 3 bytes: a module's buffer for it needs
// ItemLineSize.
bool FindItem(const std::string& content, const std::string& key, std::string& value);
enum { ItemLineSize = 512 };
// The line end of an item written: the host writes a text-mode stream, so
// CR LF on Windows.
extern const char* const ItemLineEnd;

// A file written anew: beside the old one, renamed over it at close only
// when every write succeeded.
class ReplacingFile {
public:
    // fail_after: bytes accepted before writes fail; -1 for no limit.
    ReplacingFile(const std::string& path, bool append, long long fail_after);
    ~ReplacingFile();
    bool Write(const std::string& bytes);
    // Renames over the old file; false (old file intact) when any write failed.
    bool Close();

private:
    std::string path_, temporary_;
    std::FILE* file_ = nullptr;
    bool good_ = true;
    long long written_ = 0, fail_after_;
};

// A configuration file the module opened (its handle points at this).
struct OpenConfigFile {
    OpenConfigFile();
    ~OpenConfigFile();
    int number = 0;  // file1, file2 ... in the order of opening
    int mode = 0;
    bool open = true;
    std::string content;                    // read mode: the file's bytes
    std::unique_ptr<ReplacingFile> writer;  // write modes
};

// The configuration folder and the files the module opens in it, with the
// faults a test can make them show. Faults of the caller (unknown or closed
// handles, a mode that does not match) are reported to the call log as
// errors.
class ConfigFiles {
public:
    explicit ConfigFiles(CallLog& log) : log_(log) {}
    ~ConfigFiles();
    ConfigFiles(const ConfigFiles&) = delete;
    ConfigFiles& operator=(const ConfigFiles&) = delete;

    // Before start; the default is a fresh temporary folder, removed at exit.
    void SetConfigFolder(const std::string& folder);
    std::string ConfigFolder();
    // The real path of a host file name (backslashes as separators) below
    // the config folder; false for a name that leaves the folder.
    bool ConfigPath(const std::string& name, std::string& path);
    // Faults for reliability tests: oapiOpenFile(name, mode) fails; every
    // file opened for writing fails after bytes bytes (the old file stays).
    void FailOpen(const std::string& name, int mode) { fail_open_.insert({name, mode}); }
    void FailWrite(long long bytes) { fail_write_after_ = bytes; }
    void FailOff();
    bool OpenFails(const std::string& name, int mode) const { return fail_open_.count({name, mode}) != 0; }

    // The host's configuration files (oapiOpenFile and the item calls).
    FILEHANDLE OpenFile(const char* name, int mode, int root);
    void CloseFile(FILEHANDLE file, int mode);
    bool ReadItem(FILEHANDLE file, const char* key, std::string& value);
    // False when the write failed (the file will not replace the old one).
    bool WriteItem(FILEHANDLE file, const char* key, const std::string& value);
    std::string FileName(FILEHANDLE file) const;  // file1, file2 ..., null or unknown
    // Files the module opened and has not closed.
    std::vector<std::string> OpenFileNames() const;

protected:
    // At the module's unload: each file it left open is an error; then no
    // file is the module's any more.
    void ReportFilesLeftOpen();
    // No files, no faults, the default config folder (the temporary one
    // removed), numbering from file1 again.
    void ResetFiles();

private:
    void RemoveTemporaryFolder();
    // The open file an item call reads (writing false) or writes; null, with
    // the fault reported, for an unknown or closed handle, a file opened the
    // other way, or no key.
    OpenConfigFile* ItemFile(FILEHANDLE handle, const char* key, bool writing);

    CallLog& log_;
    std::string config_folder_;
    std::string temporary_folder_;
    std::set<std::pair<std::string, int>> fail_open_;
    long long fail_write_after_ = -1;
    std::map<const void*, std::unique_ptr<OpenConfigFile>> files_;
    int file_counter_ = 0;
};

}  // namespace sim

#endif
