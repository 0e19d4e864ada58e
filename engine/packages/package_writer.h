#pragma once
// Writes a package file: a zip whose bytes depend only on the entries. Entries are stored in
// name order with a fixed time stamp (1980-01-01 00:00), fixed attributes and one compression
// level, so building the same content twice gives the same file, and an unchanged package keeps
// its hash from one content build to the next.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class PackageWriter {
public:
    // False (with the reason) for a name that IsSafeAssetPath refuses or that was added before.
    bool Add(const std::string& name, std::vector<uint8_t> bytes, std::string& error);
    bool Add(const std::string& name, const std::string& text, std::string& error) {
        return Add(name, std::vector<uint8_t>(text.begin(), text.end()), error);
    }
    std::size_t size() const { return entries_.size(); }

    // Writes the zip (through a temporary file beside it, so a failed write leaves no half file).
    bool Write(const std::string& path, std::string& error) const;

private:
    std::map<std::string, std::vector<uint8_t>> entries_;
};

}  // namespace engine
