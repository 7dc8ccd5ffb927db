#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

// What the event services tell whoever delivers their files to a collector (CollectorSender on its own
// thread, CollectorPump from the frames of a page): a file to deliver, and that lines were appended.
class EventDelivery {
  public:
    virtual ~EventDelivery() = default;
    // Delivers file as stream name, from its acknowledged offset; fields go into each of its batches.
    // Adding a name again replaces its fields.
    virtual void addStream(const std::string& name, const std::filesystem::path& file,
                           nlohmann::json fields = nlohmann::json::object()) = 0;
    // Lines were appended to a stream's file.
    virtual void notify() = 0;
};
