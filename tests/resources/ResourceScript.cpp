#include "resources/ResourceScript.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vardel::test {
namespace {

const std::string kResDir = std::string(VARDEL_SOURCE_DIR) + "/res/";

// RT_* ordinals of the statements the script uses.
const std::map<std::string, std::uint16_t, std::less<>> kStatementTypes = {
    {"MENU", 4},         {"MENUEX", 4}, {"DIALOG", 5},      {"DIALOGEX", 5},
    {"ACCELERATORS", 9}, {"ICON", 14},  {"VERSIONINFO", 16}};
constexpr std::uint16_t kTypeIconImage = 3;
constexpr std::uint16_t kTypeStringBlock = 6;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// `#define NAME VALUE` lines with a numeric value.
std::map<std::string, unsigned long> Defines() {
    std::map<std::string, unsigned long> defines;
    for (const char* header : {"resource.h", "rcdefs.h"}) {
        std::istringstream in(ReadFile(kResDir + header));
        for (std::string line; std::getline(in, line);) {
            const auto w = Words(line);
            if (w.size() >= 3 && w[0] == "#define" && !w[2].empty() &&
                std::isdigit(static_cast<unsigned char>(w[2][0])))
                defines[w[1]] = std::stoul(w[2], nullptr, 0);
        }
    }
    return defines;
}

std::uint16_t IdOf(const std::map<std::string, unsigned long>& defines, std::string word) {
    if (!word.empty() && word.back() == ',')
        word.pop_back();
    if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
        return static_cast<std::uint16_t>(std::stoul(word, nullptr, 0));
    const auto it = defines.find(word);
    if (it == defines.end())
        throw std::runtime_error("Vardel.rc names an unknown identifier: " + word);
    return static_cast<std::uint16_t>(it->second);
}

// The image count of an .ico file: its directory's idCount, after idReserved and idType.
unsigned IconImages(std::string file) {
    if (file.size() >= 2 && file.front() == '"')
        file = file.substr(1, file.size() - 2);
    const std::string bytes = ReadFile(kResDir + file);
    if (bytes.size() < 6)
        throw std::runtime_error("not an icon file: " + file);
    return static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8;
}

} // namespace

ResourceKey KeyOf(std::uint16_t type, std::uint16_t name) {
    return "#" + std::to_string(type) + "/#" + std::to_string(name);
}

std::set<ResourceKey> ScriptResources() {
    const auto defines = Defines();
    std::set<ResourceKey> keys;
    std::istringstream in(ReadFile(kResDir + "Vardel.rc"));
    bool inStringTable = false;
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        if (w.empty() || w[0].starts_with("//") || w[0].starts_with("#"))
            continue;
        if (inStringTable) {
            if (w[0] == "END")
                inStringTable = false;
            else if (w[0] != "BEGIN")
                keys.insert(KeyOf(kTypeStringBlock, IdOf(defines, w[0]) / 16 + 1));
            continue;
        }
        // A resource statement starts in the first column; what is indented belongs to one.
        if (std::isspace(static_cast<unsigned char>(line[0])))
            continue;
        if (w[0] == "STRINGTABLE") {
            inStringTable = true;
            continue;
        }
        const auto type = w.size() >= 2 ? kStatementTypes.find(w[1]) : kStatementTypes.end();
        if (type == kStatementTypes.end())
            continue;
        keys.insert(KeyOf(type->second, IdOf(defines, w[0])));
        if (type->first == "ICON") {
            if (w.size() < 3)
                throw std::runtime_error("an ICON statement without its file: " + line);
            for (unsigned i = 1, n = IconImages(w[2]); i <= n; ++i)
                keys.insert(KeyOf(kTypeIconImage, static_cast<std::uint16_t>(i)));
        }
    }
    return keys;
}

} // namespace vardel::test
