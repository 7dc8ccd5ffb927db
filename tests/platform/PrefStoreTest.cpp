#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Makes a file read-only for as long as it lives: by its mode, or for root, who writes regardless of modes,
// by the file system's immutable flag. made() is false where neither works.
class ReadOnly {
  public:
    explicit ReadOnly(fs::path file) : file_(std::move(file)) {
        if (geteuid() != 0) {
            fs::permissions(file_, fs::perms::owner_read);
            made_ = true;
        } else {
            made_ = setImmutable(true);
        }
    }
    ~ReadOnly() {
        if (!made_) return;
        if (geteuid() != 0) {
            fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
        } else {
            setImmutable(false);
        }
    }
    bool made() const { return made_; }

  private:
    bool setImmutable(bool on) {
        const int fd = ::open(file_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }

    fs::path file_;
    bool made_ = false;
};

// Runs body in a forked child, which ends it with _exit(code) where a check fails; returns the child's exit
// code (0 once body returns), or -1 when it did not exit.
int exitCodeOfChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A forked child that writes and acknowledges its progress through a pipe, killed with SIGKILL at the moment
// the test chooses: when it has read the acknowledgement it waited for.
class AcknowledgingChild {
  public:
    // The child runs work(the pipe's write end); it ends with _exit, or is killed.
    explicit AcknowledgingChild(const std::function<void(int)>& work) {
        if (pipe(ack_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ack_[0]);
            work(ack_[1]);
            _exit(0);
        }
        close(ack_[1]);
        if (pid_ < 0) close(ack_[0]);
    }
    ~AcknowledgingChild() { kill(); }
    AcknowledgingChild(const AcknowledgingChild&) = delete;
    AcknowledgingChild& operator=(const AcknowledgingChild&) = delete;

    bool started() const { return pid_ > 0; }
    // One acknowledgement; false once the child has gone without sending it.
    template <class T>
    bool read(T& into) {
        return ::read(ack_[0], &into, sizeof into) == static_cast<ssize_t>(sizeof into);
    }
    // Kills the child, waits for it and returns its wait status.
    int kill() {
        if (pid_ <= 0) return status_;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        close(ack_[0]);
        pid_ = 0;
        return status_;
    }

  private:
    int ack_[2] = {-1, -1};
    pid_t pid_ = -1;
    int status_ = 0;
};

// Each test on its own folder, removed afterwards.
class PrefStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file = dir / "prefs.db";
        Log::setEcho(false);
        Log::take();
    }
    void TearDown() override { Log::setEcho(true); }
    std::unique_ptr<PrefStore> openStore() {
        std::string error;
        auto store = PrefStore::open(file, &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }
    // In a child: the store on a full disk, played by a file size limit of 256 KiB, past which writes fail
    // with EFBIG instead of killing the process. The child ends at once where either cannot be had.
    std::unique_ptr<PrefStore> openOnAFullDisk() {
        auto store = PrefStore::open(file, nullptr);
        if (!store) _exit(10);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 256 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
        return store;
    }

    TempDir temp{"prefstore"};
    const fs::path dir = temp.path();
    fs::path file;
};
}  // namespace

TEST_F(PrefStoreTest, ValuesSurviveCloseAndReopen) {
    const std::string sqlKey = "x'); DELETE FROM prefs; --";
    const std::string nulValue("a\0b", 3);
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->setInt("gold", 50));
        EXPECT_TRUE(store->setInt("min", std::numeric_limits<int32_t>::min()));
        EXPECT_TRUE(store->setInt("max", std::numeric_limits<int32_t>::max()));
        EXPECT_TRUE(store->setString("myarmy", R"({"list":[{"id":1000}]})"));
        EXPECT_TRUE(store->setString(sqlKey, "\"quoted\" 'and' ; DROP TABLE prefs;"));
        EXPECT_TRUE(store->setString("", "empty key"));
        EXPECT_TRUE(store->setString("empty", ""));
        EXPECT_TRUE(store->setString("nul", nulValue));
        EXPECT_TRUE(store->setString("utf8 ü", "Zorvane ✓"));
        EXPECT_TRUE(store->setInt("gold", 75));  // replaces
    }
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 75);
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->getString("myarmy"), R"({"list":[{"id":1000}]})");
    EXPECT_EQ(store->getString(sqlKey), "\"quoted\" 'and' ; DROP TABLE prefs;");
    EXPECT_EQ(store->getString(""), "empty key");
    EXPECT_TRUE(store->has("empty"));
    EXPECT_EQ(store->getString("empty", "def"), "");
    EXPECT_EQ(store->getString("nul"), nulValue);
    EXPECT_EQ(store->getString("utf8 ü"), "Zorvane ✓");
    EXPECT_EQ(store->all().size(), 9u);
}

TEST_F(PrefStoreTest, AReadOfTheOtherTypeGivesTheDefault) {
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setString("level", "12");  // a string that looks like a number is still a string
    store->setInt("name", 7);
    EXPECT_EQ(store->getInt("level", -1), -1);
    EXPECT_EQ(store->getString("name", "def"), "def");
    EXPECT_EQ(store->getInt("missing", 3), 3);
    EXPECT_EQ(store->getString("missing", "def"), "def");
    EXPECT_FALSE(store->has("missing"));
    EXPECT_TRUE(store->has("level"));

    store->setInt("level", 12);  // a set changes the type as well as the value
    EXPECT_EQ(store->getInt("level", -1), 12);
    EXPECT_EQ(store->getString("level", "def"), "def");
}

TEST_F(PrefStoreTest, DeleteKeyAndDeleteAll) {
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setInt("a", 1);
    store->setString("b", "two");
    store->setInt("c", 3);
    store->deleteKey("b");
    store->deleteKey("never there");
    EXPECT_FALSE(store->has("b"));
    EXPECT_EQ(store->getInt("a"), 1);
    store->deleteAll();
    EXPECT_TRUE(store->all().empty());
    EXPECT_FALSE(store->has("a"));
    EXPECT_TRUE(store->setInt("a", 9));  // still usable after a wipe
    store.reset();
    EXPECT_EQ(openStore()->getInt("a"), 9);
}

TEST_F(PrefStoreTest, AllIsSortedByKeyBytesWithTypes) {
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setInt("sound", 1);
    store->setString("lastOfflineEarningTime", "01.02.2025 10:00:00");
    store->setInt("Zeta", -4);
    store->setInt("\xc3\xbc", 2);  // above every ASCII key
    const auto entries = store->all();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "Zeta");
    EXPECT_TRUE(entries[0].isInt);
    EXPECT_EQ(entries[0].intValue, -4);
    EXPECT_EQ(entries[1].key, "lastOfflineEarningTime");
    EXPECT_FALSE(entries[1].isInt);
    EXPECT_EQ(entries[1].stringValue, "01.02.2025 10:00:00");
    EXPECT_EQ(entries[2].key, "sound");
    EXPECT_EQ(entries[3].key, "\xc3\xbc");
}

// A killed process must find, on the next start, every key whose set had returned. The child acknowledges
// each returned set through a pipe and keeps writing; it is killed while it writes.
TEST_F(PrefStoreTest, AKilledWriterLosesNoSetThatReturned) {
    AcknowledgingChild writer([&](int ack) {
        auto store = PrefStore::open(file, nullptr);
        if (!store) _exit(1);
        for (int32_t i = 0;; ++i) {
            const bool written = i % 2 ? store->setInt("k" + std::to_string(i), i)
                                       : store->setString("k" + std::to_string(i), "v" + std::to_string(i));
            if (!written || write(ack, &i, sizeof i) != sizeof i) _exit(2);
        }
    });
    ASSERT_TRUE(writer.started());
    constexpr int32_t acknowledged = 300;
    int32_t last = -1;
    while (last + 1 < acknowledged && writer.read(last)) {
    }
    const int status = writer.kill();
    ASSERT_EQ(last + 1, acknowledged) << "the writer stopped early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = openStore();
    ASSERT_TRUE(store);
    for (int32_t i = 0; i <= last; ++i) {
        const std::string key = "k" + std::to_string(i);
        if (i % 2) {
            ASSERT_EQ(store->getInt(key, -1), i) << key;
        } else {
            ASSERT_EQ(store->getString(key), "v" + std::to_string(i)) << key;
        }
    }
}

// A batch is one transaction: a process killed inside it leaves none of its writes, one killed after it all
// of them. The child writes a batch over what a first set stored, acknowledges each write, and is killed
// before or after the batch's end.
TEST_F(PrefStoreTest, AKilledBatchLeavesAllOrNoneOfItsWrites) {
    for (const bool killInside : {true, false}) {
        SCOPED_TRACE(killInside ? "killed inside the batch" : "killed after it");
        fs::remove(file);
        fs::remove(dir / "prefs.db-wal");
        AcknowledgingChild writer([&](int ack) {
            auto store = PrefStore::open(file, nullptr);
            if (!store || !store->setInt("gold", 50)) _exit(1);
            store->begin();
            store->setInt("gold", 0);
            store->begin();  // a step inside the step
            store->setInt("meleeCreate", 2);
            store->setString("myarmy", "three fighters");
            if (!store->commit() || store->getInt("meleeCreate") != 2) _exit(2);  // reads see the batch
            store->deleteKey("myarmy_backup");
            if (!killInside && !store->commit()) _exit(3);
            const char done = 1;
            if (write(ack, &done, 1) != 1) _exit(4);
            pause();
            _exit(5);
        });
        ASSERT_TRUE(writer.started());
        char done = 0;
        const bool acknowledged = writer.read(done);
        const int status = writer.kill();
        ASSERT_TRUE(acknowledged) << "the child stopped early, status " << status;

        auto store = openStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("gold"), killInside ? 50 : 0);
        EXPECT_EQ(store->has("meleeCreate"), !killInside);
        EXPECT_EQ(store->has("myarmy"), !killInside);
    }
}

// A write that fails inside a batch undoes the batch and refuses its later writes, with one line; the store
// keeps what it had before the batch and takes writes again after it.
TEST_F(PrefStoreTest, AFailedWriteUndoesItsBatch) {
    ASSERT_TRUE(openStore()->setInt("gold", 50));
    const int code = exitCodeOfChild([&] {
        auto store = openOnAFullDisk();
        Log::take();
        {
            PrefStore::Batch batch(*store);
            if (!store->setInt("gold", 0)) _exit(12);
            if (store->setString("huge", std::string(4 * 1024 * 1024, 'x'))) _exit(13);
            if (store->setInt("meleeCreate", 2)) _exit(14);  // refused: its batch is gone
        }
        if (store->getInt("gold") != 50 || store->has("huge") || store->has("meleeCreate")) _exit(15);
        const auto lines = Log::take();
        if (lines.size() != 1 || lines[0].rfind("store: setString \"huge\" failed: ", 0) != 0 ||
            lines[0].find("; the writes of its batch are undone") == std::string::npos)
            _exit(16);
        if (!store->setInt("gold", 60)) _exit(17);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(openStore()->getInt("gold"), 60);
}

// A full disk (here: a file size limit) fails the set with one log line; the store keeps what it had.
TEST_F(PrefStoreTest, AFailedSetReturnsFalseAndKeepsTheStore) {
    ASSERT_TRUE(openStore()->setInt("gold", 50));
    const int code = exitCodeOfChild([&] {
        auto store = openOnAFullDisk();
        if (store->setString("huge", std::string(4 * 1024 * 1024, 'x'))) _exit(12);
        if (store->getInt("gold") != 50) _exit(13);
        if (store->has("huge")) _exit(14);
        const auto lines = Log::take();
        if (lines.size() != 1 || lines[0].rfind("store: setString \"huge\" failed: ", 0) != 0) _exit(15);
    });
    ASSERT_EQ(code, 0);
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 50);
    EXPECT_FALSE(store->has("huge"));
    EXPECT_TRUE(store->setInt("gold", 60));
}

TEST_F(PrefStoreTest, AReadOnlyStoreReadsAndRefusesWritesWithALine) {
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        store->setInt("gold", 50);
    }
    const ReadOnly readOnly(file);
    if (!readOnly.made()) GTEST_SKIP() << "cannot make the file read-only here";
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 50);
    Log::take();
    EXPECT_FALSE(store->setInt("gold", 60));
    EXPECT_FALSE(store->setString("name", "x"));
    store->deleteKey("gold");
    store->deleteAll();
    const auto lines = Log::take();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("store: setInt \"gold\" failed: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[3].rfind("store: deleteAll failed: ", 0), 0u) << lines[3];
    EXPECT_EQ(store->getInt("gold"), 50);

    // A key that carries a secret shows as the filter has it.
    store->setLogKeyFilter(
        [](const std::string& key) { return key == "once_abc123" ? "once_level_5" : key; });
    EXPECT_FALSE(store->setInt("once_abc123", 1));
    const auto filtered = Log::take();
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].rfind("store: setInt \"once_level_5\" failed: ", 0), 0u) << filtered[0];
}

TEST_F(PrefStoreTest, OpenMakesAMissingFolder) {
    file = dir / "a" / "b" / "prefs.db";
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->setInt("x", 1));
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The store is the player's alone: the folders it makes, the file, and the log and index SQLite makes in the
// file's likeness. A store left readable by an earlier version is narrowed once it is known to be a store.
TEST_F(PrefStoreTest, TheStoreAndTheFilesBesideItAreTheOwnersAlone) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser's file system has no other users";
#endif
    file = dir / "a" / "b" / "prefs.db";
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->setInt("x", 1));
        for (const fs::path& path : {dir / "a", dir / "a" / "b"}) EXPECT_EQ(modeOf(path), 0700u) << path;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            ASSERT_TRUE(fs::exists(file.string() + suffix)) << suffix;
            EXPECT_EQ(modeOf(file.string() + suffix), 0600u) << suffix;
        }
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(modeOf(file), 0600u);
    }

    // Not a store: left as it was, mode and all.
    const fs::path other = dir / "other.db";
    writeFile(other, "hello");
    fs::permissions(other, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(PrefStore::open(other, nullptr), nullptr);
    EXPECT_EQ(modeOf(other), 0604u);
}

TEST_F(PrefStoreTest, ADirectoryIsNoStore) {
    std::string error;
    EXPECT_EQ(PrefStore::open(dir, &error), nullptr);
    EXPECT_EQ(error, "store: cannot open " + dir.string() + ": it is a directory");
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(PrefStoreTest, AFileThatIsNotAStoreIsRefusedAndLeftAlone) {
    const std::string garbage[] = {
        "hello",
        std::string(4096, '\xff'),
        std::string("SQLite format 3\0", 16) + std::string(2000, '\x01'),
        R"({"gold": 50, "level": 3})",
    };
    for (const auto& bytes : garbage) {
        writeFile(file, bytes);
        std::string error;
        EXPECT_EQ(PrefStore::open(file, &error), nullptr) << bytes.substr(0, 16);
        EXPECT_EQ(error.rfind("store: cannot open " + file.string() + ": ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(readFile(file), bytes);
    }
}

// A good store that can't be opened for want of space says the disk is full: a player told it is no store
// might delete a good save. It opens whole once there is room again.
TEST_F(PrefStoreTest, AStoreThatCanNotOpenOnAFullDiskSaysTheDiskIsFull) {
    for (const bool fresh : {false, true}) {
        fs::remove(file);
        if (!fresh) {
            ASSERT_TRUE(openStore()->setString("army", std::string(64 * 1024, 'a')));
        }
        const int code = exitCodeOfChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;  // below what opening it writes beside it
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
            std::string error;
            if (PrefStore::open(file, &error)) _exit(11);
            if (error.find("the disk is full") == std::string::npos) _exit(12);
            if (error.find("not a preference store") != std::string::npos) _exit(13);
        });
        EXPECT_EQ(code, 0) << (fresh ? "a new store" : "a store with values");
        auto store = openStore();
        ASSERT_TRUE(store);
        if (!fresh) {
            EXPECT_EQ(store->getString("army").size(), 64u * 1024);
        }
    }
}

TEST_F(PrefStoreTest, AnotherProgramsDatabaseIsRefusedAndLeftAlone) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('keep me');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = readFile(file);
    std::string error;
    EXPECT_EQ(PrefStore::open(file, &error), nullptr);
    EXPECT_NE(error.find("not a preference store"), std::string::npos) << error;
    EXPECT_EQ(readFile(file), before);
}

// Every file of a folder with a digest of its bytes (folders in it left out).
std::map<std::string, size_t> folderContents(const fs::path& folder) {
    std::map<std::string, size_t> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename()] = std::hash<std::string>{}(readFile(entry.path()));
    return files;
}

// Databases that are not stores: opening one in WAL mode for writing and closing it would fold its log into
// it and delete the log (even SQLite's read-only mode writes the shared-memory index beside it); switching
// one to WAL mode would rewrite its header.
TEST_F(PrefStoreTest, ARefusedDatabaseAndItsLogAreLeftByteForByte) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    const struct {
        const char* what;
        const char* sql;
        bool killedWriter;  // the files are taken while the writer still has them open, as after a kill
        const char* why;
    } cases[] = {
        {"another program's, its writer killed",
         "CREATE TABLE notes(text); INSERT INTO notes VALUES('keep me');", true,
         "a database of another program"},
        {"another program's, closed", "CREATE TABLE notes(text); INSERT INTO notes VALUES('keep me');", false,
         "a database of another program"},
        {"ours by its id, without our table, its writer killed", "PRAGMA application_id=1296126541;", true,
         "it has no table of preferences"},
        {"ours by its id, without our table, in rollback mode",
         "PRAGMA journal_mode=DELETE; PRAGMA application_id=1296126541; CREATE TABLE notes(text);", false,
         "it has no table of preferences"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(file.string() + suffix);
            fs::remove(elsewhere / (std::string("prefs.db") + suffix));
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((elsewhere / "prefs.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        if (!c.killedWriter) sqlite3_close(db);
        for (const auto& entry : fs::directory_iterator(elsewhere))
            fs::copy_file(entry.path(), dir / entry.path().filename());
        if (c.killedWriter) {
            sqlite3_close(db);
            ASSERT_TRUE(fs::exists(file.string() + "-wal"));
        }
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);

        const auto before = folderContents(dir);
        std::string error;
        EXPECT_EQ(PrefStore::open(file, &error), nullptr);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(folderContents(dir), before);
    }
}

TEST_F(PrefStoreTest, ACorruptedStoreIsRefusedAndLeftAlone) {
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        for (int i = 0; i < 200; ++i) store->setString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = readFile(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    for (size_t i = 4096 + 8; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(i * 7);  // the tree's pages
    writeFile(file, bytes);
    std::string error;
    EXPECT_EQ(PrefStore::open(file, &error), nullptr);
    EXPECT_NE(error.find("corrupted"), std::string::npos) << error;
    EXPECT_EQ(readFile(file), bytes);
}

// Ways a store can be out of reach. File modes stop everyone but root; a directory or a link that points
// at itself where the file belongs stops root too, so the refusal is tested wherever the tests run.
TEST_F(PrefStoreTest, AnUnreadableFileIsRefused) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& store);
        bool rootReadsIt;
    };
    const Case cases[] = {
        {"a directory in its place",
         [](const fs::path& store) {
             fs::remove(store);
             fs::create_directory(store);
             writeFile(store / "keep", "mine");
         },
         false},
        {"a link to itself in its place",
         [](const fs::path& store) {
             fs::remove(store);
             fs::create_symlink(store.filename(), store);
         },
         false},
        {"no permission to read it", [](const fs::path& store) { fs::permissions(store, fs::perms::none); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootReadsIt && geteuid() == 0) continue;
        fs::remove_all(file);
        openStore()->setInt("gold", 50);
        c.make(file);
        std::string error;
        EXPECT_EQ(PrefStore::open(file, &error), nullptr);
        EXPECT_EQ(error.rfind("store: cannot open " + file.string() + ": ", 0), 0u) << error;
        EXPECT_FALSE(fs::exists(dir / "prefs.db-wal")) << "nothing was written beside it";
        std::error_code ignored;
        if (fs::is_directory(file, ignored)) {
            EXPECT_EQ(readFile(file / "keep"), "mine");
        }
        if (fs::is_symlink(fs::symlink_status(file))) {
            EXPECT_EQ(fs::read_symlink(file), file.filename());
        }
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ignored);
    }
}
