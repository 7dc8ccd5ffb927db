/*
 * Keeps a delivery record as a small text file beside its event file. Reading parses the text,
 * refuses offsets that contradict each other, and settles a compaction the record still names by
 * looking whether the rewritten copy exists. Writing goes to a temporary file that is then
 * renamed, and reading itself writes when it settles something. No state is held in memory between
 * calls.
 */
#include "platform/analytics/AckRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/store/BrowserStorage.h"

namespace {

// The whole text must be one decimal number. "12x" stops before the end, while "-1" and a value
// too big for 64 bits give an error, so each yields nullopt.
std::optional<uint64_t> number(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One "NAME N" line into its field; false when the line is no such item.
bool item(const std::string& line, std::string_view name, std::optional<uint64_t>* field) {
    // The length test comes first because it makes line[name.size()] a valid index; a bare "base"
    // without a number is refused here too.
    if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 || line[name.size()] != ' ')
        return false;
    *field = number(std::string_view(line).substr(name.size() + 1));
    return field->has_value();
}

std::optional<AckRecord> parse(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    const std::optional<uint64_t> acked = number(line);
    if (!acked) return std::nullopt;
    AckRecord record;
    record.acked = *acked;
    std::optional<uint64_t> base;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // An item with the right name but a bad number matches none of the three, so it refuses
        // the whole record, as an unknown name does. Items may come in any order, and a repeated
        // one keeps its last value.
        if (!item(line, "base", &base) && !item(line, "sending", &record.sendingTo) &&
            !item(line, "compacting", &record.compactingTo))
            return std::nullopt;
    }
    record.base = base.value_or(0);
    // Offsets are unsigned and position() subtracts base, so an acked below base would wrap to a
    // huge file position.
    if (record.acked < record.base) return std::nullopt;
    // A batch in flight starts at acked, so its end must lie beyond it: with acked 100, "sending
    // 100" is refused.
    if (record.sendingTo && *record.sendingTo <= record.acked) return std::nullopt;
    // A compaction may drop delivered bytes only: with base 40 and acked 100, its new start must
    // lie in 40 to 100.
    if (record.compactingTo && (*record.compactingTo < record.base || *record.compactingTo > record.acked))
        return std::nullopt;
    return record;
}

std::string text(const AckRecord& record) {
    std::string out = std::to_string(record.acked) + "\n";
    if (record.base != 0) out += "base " + std::to_string(record.base) + "\n";
    if (record.sendingTo) out += "sending " + std::to_string(*record.sendingTo) + "\n";
    if (record.compactingTo) out += "compacting " + std::to_string(*record.compactingTo) + "\n";
    return out;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take only part of the data, so the next turn goes on from the first byte not
        // yet taken.
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

std::filesystem::path AckRecord::pathOf(const std::filesystem::path& file) {
    std::filesystem::path ack = file;
    ack += ".ack";
    return ack;
}

std::filesystem::path AckRecord::compactPathOf(const std::filesystem::path& file) {
    std::filesystem::path copy = file;
    copy += ".compact";
    return copy;
}

std::optional<AckRecord> AckRecord::read(const std::filesystem::path& file) {
    const std::filesystem::path ack = pathOf(file);
    std::error_code ec;
    // A missing .ack sets no error and gives the empty record; a check that itself fails gives
    // nullopt, so it isn't mistaken for nothing delivered.
    if (!std::filesystem::exists(ack, ec)) return ec ? std::nullopt : std::optional<AckRecord>(AckRecord{});
    std::ifstream in(ack, std::ios::binary);
    if (!in) return std::nullopt;
    std::optional<AckRecord> record = parse(in);
    if (!record || !record->compactingTo) return record;

    // The copy is renamed over the event file in one step: while it is still there, the file is the old one.
    const std::filesystem::path copy = compactPathOf(file);
    // A failed check counts as not renamed, which leaves base as it was.
    const bool renamed = !std::filesystem::exists(copy, ec) && !ec;
    // With base 0, acked 800 and "compacting 500", the file now starts at stream offset 500, so
    // acked lies at position 300.
    if (renamed) record->base = *record->compactingTo;
    record->compactingTo.reset();
    // The text of a failed write is dropped: the .ack then still names the compaction, and the
    // next read settles it again.
    std::string problem;
    // The copy goes only once the .ack no longer names it: without the copy, the .ack would read as done.
    if (write(file, *record, &problem) && !renamed) std::filesystem::remove(copy, ec);
    return record;
}

bool AckRecord::write(const std::filesystem::path& file, const AckRecord& record, std::string* problem) {
    const std::filesystem::path ack = pathOf(file);
    std::filesystem::path temporary = ack;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *problem = "cannot write " + temporary.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    ::fchmod(fd, 0600);  // one an older build left
    const bool written = writeAll(fd, text(record));
    // Saved at once, since close() may change errno before the message is built.
    const int error = errno;
    ::close(fd);
    if (!written) {
        *problem = "cannot write " + temporary.string() + " (" + std::strerror(error) + ")";
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, ack, ec);
    if (ec) {
        *problem = "cannot replace " + ack.string() + " (" + ec.message() + ")";
        return false;
    }
    BrowserStorage::persist();
    return true;
}
