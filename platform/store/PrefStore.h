#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The game's preference store: a flat map from string keys to 32-bit integers or strings, kept in one
// SQLite file. Every set is its own committed transaction in a write-ahead log, so a process killed right
// after a set returned loses nothing. (A power cut may lose the last few sets, never the store itself.)
// Several writes that belong together go in a batch (begin/commit, or a scoped Batch): they are committed
// as one transaction, so a killed process keeps all of them or none. Keys and values are arbitrary bytes.
// One store object per file and thread; not thread-safe.
class PrefStore {
  public:
    struct Entry {
        std::string key;
        bool isInt;
        int32_t intValue;         // when isInt
        std::string stringValue;  // when not isInt
    };

    // Opens the store file, creating it (and its folder) when missing. Returns nullptr when the file can't
    // be opened or isn't a preference store (a directory, an unreadable file, a corrupted database, another
    // program's database, one without our table); the file and its companions (-wal, -shm) are then left
    // byte for byte as they were, and *error gets one line saying why (logged instead when error is null).
    static std::unique_ptr<PrefStore> open(const std::filesystem::path& file, std::string* error);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool has(const std::string& key) const;
    // The stored integer; def when the key is missing or holds a string.
    int32_t getInt(const std::string& key, int32_t def = 0) const;
    // The stored string; def when the key is missing or holds an integer.
    std::string getString(const std::string& key, const std::string& def = "") const;
    // Both setters replace any value of the key, whatever its type, and are committed before they return.
    // On a write failure (disk full, read-only file) they log one line and return false; the store keeps
    // its previous content.
    bool setInt(const std::string& key, int32_t value);
    bool setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    void deleteAll();

    // From begin() to the matching commit(), sets and deletes go into one transaction, committed by the
    // outermost commit(); batches nest, so a step made of smaller steps is still one. Reads see the batch's
    // writes at once. A write that fails inside a batch rolls the whole batch back (one line says so) and
    // the batch's later writes are refused: the store keeps what it had before the batch. commit() returns
    // false when the batch was rolled back or could not be committed. Prefer Batch, which can't be left open.
    void begin();
    bool commit();
    // A batch for the life of a scope, committed as the scope ends, also when an exception leaves it: the
    // caller's own state holds the changes made so far by then, and the store follows it.
    class Batch {
      public:
        explicit Batch(PrefStore& store) : store_(store) { store_.begin(); }
        ~Batch() { store_.commit(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PrefStore& store_;
    };

    // Every entry, sorted by the bytes of the key.
    std::vector<Entry> all() const;
    // How a key appears in the store's console lines (for keys that carry a secret); unset: as it is.
    void setLogKeyFilter(std::function<std::string(const std::string&)> filter) {
        logKeyFilter_ = std::move(filter);
    }

  private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
    struct Connection;

    explicit PrefStore(std::unique_ptr<Connection> connection);
    static std::optional<std::string> whyNotAStore(sqlite3* db, bool* fresh);
    static std::optional<std::string> whyNotAStoreFile(const std::filesystem::path& file);
    static bool createSchema(sqlite3* db);
    bool prepareAll(std::string* error);
    Statement prepare(const char* sql, std::string* error) const;
    bool findValue(const std::string& key, const char* what) const;
    bool runWrite(sqlite3_stmt* statement, const std::string& what, const std::string& key);
    bool writeFailed(sqlite3_stmt* statement, const std::string& what, const std::string& key);
    bool openTransaction(const std::string& what, const std::string& key);
    void abandonBatch();
    // Every committed change passes here, once per transaction.
    void committed();
    void logFailure(const std::string& what, const std::string& key, const char* outcome = "") const;

    std::unique_ptr<Connection> connection_;
    std::function<std::string(const std::string&)> logKeyFilter_;
    Statement select_, upsert_, remove_, removeAll_, selectAll_;
    int batchDepth_ = 0;
    bool transactionOpen_ = false;  // a batch has written: BEGIN ran, COMMIT is due
    bool batchFailed_ = false;      // a write of this batch failed: it was rolled back
};
