#include "ScoreFileProperties.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "shell/FileReplacement.h"
#include "shell/HighScoreTable.h"

namespace {

// The longest line the game reads; a longer one ends the reading of the file.
constexpr size_t kLongestLine = 79;
constexpr int64_t kDecimalBase = 10;

struct Record {
    int64_t score;
    std::string name;
    bool operator==(const Record& other) const {
        return score == other.score && name == other.name;
    }
};
using Records = std::vector<Record>;

// The lines of the file as the game reads them: each ends at a line feed, or at the end
// of the file; the first line longer than the game reads ends the reading. The game
// reads each line as text, so a zero byte ends it early.
std::vector<std::string> linesAsRead(const std::string& contents) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < contents.size()) {
        const size_t lineFeed = contents.find('\n', start);
        const size_t end = lineFeed == std::string::npos ? contents.size() : lineFeed;
        if (end - start > kLongestLine) {
            break;
        }
        const std::string line = contents.substr(start, end - start);
        lines.push_back(line.substr(0, line.find('\0')));
        start = end + 1;
    }
    return lines;
}

// A score line counts from its first character that is not blank: a sign, then decimal
// digits up to the first other character. No digits give 0; a value beyond 32 bits
// gives the nearest 32-bit limit.
int64_t scoreOfLine(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    const bool negative = i < line.size() && line[i] == '-';
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
        ++i;
    }
    const int64_t beyondRange = int64_t{INT32_MAX} + 1;
    int64_t magnitude = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        magnitude = std::min(magnitude * kDecimalBase + (line[i] - '0'), beyondRange);
    }
    return std::clamp<int64_t>(negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX);
}

// The table the file stands for: score line, name line, and so on; a score line
// without its name line adds nothing. Best first, equal scores in file order.
Records expectedTable(const std::string& contents) {
    const std::vector<std::string> lines = linesAsRead(contents);
    Records records;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        records.push_back({scoreOfLine(lines[i]), lines[i + 1].substr(0, kHighScoreNameLength)});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.score > b.score; });
    return records;
}

Records recordsOf(const HighScoreTable& table, size_t count) {
    Records records;
    for (size_t i = 0; i < count && i < table.entries.size(); ++i) {
        records.push_back({table.entries[i].score, table.entries[i].name});
    }
    return records;
}

std::string describe(const Records& records) {
    std::ostringstream text;
    text << records.size() << " entries:";
    for (const Record& record : records) {
        text << " " << record.score << " \"";
        for (unsigned char c : record.name) {
            if (std::isprint(c)) {
                text << c;
            } else {
                text << "\\" << static_cast<int>(c);
            }
        }
        text << "\"";
    }
    return text.str();
}

std::string wholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every name fits its four bytes: up to three characters and a zero byte in the fourth.
std::string nameFaults(const HighScoreTable& table) {
    for (size_t i = 0; i < table.entries.size(); ++i) {
        if (table.entries[i].name[kHighScoreNameLength] != '\0') {
            return "entry " + std::to_string(i) + " has no zero byte after three characters";
        }
    }
    return "";
}

// No entry scores more than the one above it.
std::string orderFaults(const HighScoreTable& table) {
    for (size_t i = 1; i < table.entries.size(); ++i) {
        if (table.entries[i].score > table.entries[i - 1].score) {
            return "entry " + std::to_string(i) + " scores more than the one above it";
        }
    }
    return "";
}

// The best ten, saved and read back, are the same entries in the same order, and the
// save leaves nothing else behind.
std::string roundTripFaults(const HighScoreTable& table, const std::string& scratchFolder) {
    const std::string path = scratchFolder + "/data.dat";
    if (!table.save(path.c_str())) {
        return "the save failed";
    }
    if (std::filesystem::exists(replacementPathFor(path))) {
        return "the save left its temporary file behind";
    }
    HighScoreTable reread;
    reread.load(path.c_str());
    const Records saved = recordsOf(table, kMaxHighScores);
    const Records readBack = recordsOf(reread, reread.entries.size());
    if (readBack != saved) {
        return "saved " + describe(saved) + "; read back " + describe(readBack);
    }
    return "";
}

}  // namespace

std::string scoreFileFaults(const std::string& scoreFilePath, const std::string& scratchFolder) {
    HighScoreTable table;
    table.load(scoreFilePath.c_str());
    for (const std::string& fault : {nameFaults(table), orderFaults(table)}) {
        if (!fault.empty()) {
            return fault;
        }
    }
    const Records expected = expectedTable(wholeFile(scoreFilePath));
    const Records loaded = recordsOf(table, table.entries.size());
    if (loaded != expected) {
        return "read " + describe(loaded) + "; the file holds " + describe(expected);
    }
    return roundTripFaults(table, scratchFolder);
}

std::string fastScratchParent() {
    const char* inMemory = "/dev/shm";
    if (access(inMemory, W_OK | X_OK) == 0) {
        return inMemory;
    }
    return std::filesystem::temp_directory_path().string();
}
