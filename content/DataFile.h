#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/Vec2.h"

// A content file that can't be used: what() is the one line to show, naming the file and the field.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One value inside a content file, with the path that leads to it ("melee.levels[3].attack"). Every reader
// checks the value's kind and range and throws ContentError naming the file and that path. A node refers
// into its DataFile, which must outlive it.
class DataNode {
  public:
    DataNode(const std::string& file, std::string path, const nlohmann::json& value)
        : file_(&file), path_(std::move(path)), value_(&value) {}

    const std::string& path() const { return path_; }
    bool has(const std::string& key) const { return value_->is_object() && value_->contains(key); }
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
    const std::string* file_;
    std::string path_;
    const nlohmann::json* value_;
};

// A content file read whole: a JSON object. Missing, unreadable or malformed files throw ContentError.
class DataFile {
  public:
    DataFile(const std::filesystem::path& dir, std::string name);
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    DataNode root() const { return DataNode(name_, "", json_); }
    DataNode operator[](const std::string& key) const { return root()[key]; }
    const std::string& name() const { return name_; }

    // The same checks on a text instead of a file, for tests and tools.
    static nlohmann::json parse(const std::string& name, const std::string& text);

  private:
    std::string name_;
    nlohmann::json json_;
};
