#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/DataTree.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vec2.h"

// A content file that can't be used: what() is the one line to show, naming the file and the field.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DataFile;

// One value inside a content file. Every reader checks the value's kind and range and throws ContentError
// naming the file and the path that leads to the value ("melee.levels[3].attack"). A node is two pointers:
// the path is found only when a message needs it, so looking a value up builds no text. A node refers into
// its DataFile, which must outlive it.
class DataNode {
  public:
    DataNode(const DataFile& file, uint32_t at) : file_(&file), at_(at) {}

    // The path from the top of the file ("" for the top level).
    std::string path() const;
    bool has(const std::string& key) const;
    // A member of an object; missing is an error.
    DataNode operator[](const std::string& key) const;
    // The entries of a list of at least minCount entries.
    std::vector<DataNode> list(size_t minCount = 0) const;

    double number() const;
    float number(double min, double max) const;
    float positive() const;
    int integer(int min, int max) const;
    bool boolean() const;
    std::string text() const;
    // "#rrggbb" or "#rrggbbaa".
    Color color() const;
    // [x, y]
    Vec2 vec2() const;

    // Optional members: the fallback when the member is absent, checked like the others when present.
    float number(const std::string& key, float fallback, double min, double max) const;
    int integer(const std::string& key, int fallback, int min, int max) const;
    bool boolean(const std::string& key, bool fallback) const;
    std::string text(const std::string& key, const std::string& fallback) const;
    std::vector<std::string> texts(const std::string& key) const;  // absent: empty

    [[noreturn]] void fail(const std::string& why) const;

  private:
    [[noreturn]] void failAt(const std::string& path, const std::string& why) const;
    const DataTree::Value& value() const;

    const DataFile* file_;
    uint32_t at_;  // the value's place in the file's tree
};

// A content file read whole: a JSON object. Missing, unreadable or malformed files throw ContentError.
class DataFile {
  public:
    DataFile(const std::filesystem::path& dir, std::string name);
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    DataNode root() const { return DataNode(*this, 0); }
    DataNode operator[](const std::string& key) const { return root()[key]; }
    const std::string& name() const { return name_; }
    const DataTree& tree() const { return tree_; }

  private:
    std::string name_;
    std::string text_;  // what the tree's texts point into
    DataTree tree_;
};
