/*
 * Plays balance sweeps: Lab::run parses the flags and goes on to a single run, a whole sweep or a
 * join of shards. A sweep starts one process per job with --run-job added; that process plays one
 * campaign in runJob and reports in lines, which takeLine turns back into rows and an end.
 * RunState gathers both per job while the processes run, and afterwards they are put in job order.
 * Sweep and join both finish in writeResults, so they share the same files and exit codes.
 */
#include "lab/Lab.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "content/ContentLibrary.h"
#include "lab/LabCampaign.h"
#include "lab/LabOptions.h"
#include "lab/LabProcesses.h"
#include "lab/LabProgress.h"
#include "lab/LabReport.h"
#include "lab/LabRow.h"
#include "lab/LabScheduler.h"
#include "lab/LabSweep.h"
#include "lab/LabTune.h"
#include "platform/engine/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr int exitOk = 0, exitFailed = 1, exitUsage = 2;

// These words travel in the "end" line into LabRunEnd::end, where writeResults compares them as
// text, so a word changed here must change there too.
const char* endName(CampaignEnd::Kind kind) {
    switch (kind) {
        case CampaignEnd::Kind::done:
            return "done";
        case CampaignEnd::Kind::wall:
            return "wall";
        case CampaignEnd::Kind::stalled:
            return "stalled";
        case CampaignEnd::Kind::failed:
            return "failed";
    }
    return "failed";
}

// A data dir of its own under the temporary folder, removed with the object.
class ScratchDir {
  public:
    // mkdtemp fills in the X's in place, so it needs the string's own buffer. On failure path_
    // stays empty, which runJob reports and the destructor skips.
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "mergearmy-lab-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// ---- one run, in a process of its own -----------------------------------------------------------------
// It reports on standard output, a line each: "fight CSV-ROW", "level N" (won), "end KIND LEVEL MESSAGE".

int runJob(const LabOptions& o, std::ostream& out) {
    Log::setEcho(false);
    int job = *o.runJob;
    // Each line is flushed at once, so the parent can follow the run, and lines already sent
    // survive if the process is killed.
    auto report = [&out](const std::string& line) { out << line << '\n' << std::flush; };
    std::string error;
    auto content = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
    ScratchDir dir;
    if (!content || dir.path().empty()) {
        // Even a run that can't begin sends an end line, with level 0, so the parent shows this
        // reason instead of a bare exit code.
        report("end failed 0 " +
               (content ? "cannot make a data dir under " + fs::temp_directory_path().string() : error));
        return exitFailed;
    }
    CampaignSpec spec;
    spec.seed = o.seedOf(job);
    spec.bot.policy = *BotPolicy::named(o.policy);
    spec.bot.useRocket = o.rocket;
    spec.bot.rewardedChance = o.rewarded;
    spec.bot.seed = spec.seed;
    for (const auto& [key, value] : o.settingsOf(job)) spec.remote[key] = std::to_string(value);
    spec.lastLevel = o.lastLevel;
    spec.maxRetries = o.maxRetries;
    spec.sessionLevels = o.sessionLevels;
    // The flag is in hours and the campaign counts seconds: 8 becomes 28800.
    spec.breakSeconds = o.breakHours * 3600;
    spec.server = o.server;
    spec.writeKey = o.writeKey;
    std::string settings = o.settingsLabel(job);
    CampaignEnd end = LabCampaign::play(*content, spec, dir.path(), [&](const FightRecord& fight) {
        // Levels below firstLevel are played but give no row, while their wins still move the
        // progress. With firstLevel 10, a win at level 4 sends only "level 4".
        if (fight.level >= o.firstLevel)
            report("fight " + LabRow{settings, spec.seed, o.policy, fight}.toCsv());
        if (fight.won) report("level " + std::to_string(fight.level));
    });
    // The message goes last because it may contain spaces: takeLine reads two words and then the
    // rest of the line.
    report(std::string("end ") + endName(end.kind) + " " + std::to_string(end.level) + " " + end.message);
    return end.kind == CampaignEnd::Kind::failed ? exitFailed : exitOk;
}

// ---- results ------------------------------------------------------------------------------------------

bool writeFileAtomically(const fs::path& file, const std::string& text, std::string* error) {
    // The text goes to a neighbour file that is then renamed over the target, so a failed write
    // leaves the earlier file whole. Being in the same folder keeps the rename within one
    // directory.
    fs::path temporary = file;
    temporary += ".tmp";
    {
        // The inner block closes the stream before the rename, so the last buffered bytes have
        // been handed over by then.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            *error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) *error = "cannot write " + file.string() + " (" + ec.message() + ")";
    return !ec;
}

// The header must stay the first line: readRows refuses a file without it, and both lab merge and
// earlierCosts read this output back.
std::string csvText(const std::vector<LabRow>& rows) {
    std::string text = std::string(LabRow::header()) + "\n";
    for (const LabRow& row : rows) text += row.toCsv() + "\n";
    return text;
}

// Writes lab.csv, sweep.json and, for a whole sweep, report.html. Returns the exit code.
int writeResults(const fs::path& outDir, const LabSweep& sweep, const std::vector<LabRow>& rows,
                 std::ostream& err) {
    std::string error;
    // The order matters on failure: if lab.csv can't be written, sweep.json is left alone too.
    if (!writeFileAtomically(outDir / "lab.csv", csvText(rows), &error) ||
        !sweep.write(outDir / "sweep.json", &error)) {
        err << "mergearmy: lab: " << error << std::endl;
        return exitFailed;
    }
    int code = exitOk;
    int walls = 0;
    for (const LabRunEnd& run : sweep.runs) {
        if (run.end == "wall") ++walls;
        // A wall is a valid result and is only counted, while a stalled or failed run makes the
        // exit code 1. Ten runs with three walls still return 0; the files are written either way.
        if (run.end != "stalled" && run.end != "failed") continue;
        err << "mergearmy: lab: the run of seed " << run.seed << " (" << run.settings << ") " << run.end
            << ": " << run.message << std::endl;
        code = exitFailed;
    }
    err << "lab: " << sweep.runs.size() << " runs, " << rows.size() << " fights in "
        << (outDir / "lab.csv").string();
    if (walls) err << "; " << walls << " runs stopped at a wall";
    err << std::endl;
    // A slice ends here without a report, since it holds only part of the runs. mergeShards sets
    // shardCount to 1 before calling, so a joined sweep goes past this point.
    if (sweep.shardCount > 1) {
        err << "lab: shard " << sweep.shard << "/" << sweep.shardCount
            << " done; join the shards with lab merge" << std::endl;
        return code;
    }
    std::string plotsMissing;
    if (!LabReport::write(outDir, sweep, rows, &plotsMissing, &error)) {
        err << "mergearmy: lab: " << error << std::endl;
        return exitFailed;
    }
    // Missing plots don't stop the work: the report is there and tuning still follows, but the
    // exit code becomes 1.
    if (!plotsMissing.empty()) {
        err << "mergearmy: lab: the report has no plots: " << plotsMissing << std::endl;
        code = exitFailed;
    }
    err << "lab: report: " << (outDir / "report.html").string() << std::endl;
    if (sweep.description.contains("targets")) {
        std::string summary;
        if (!LabTune::write(outDir, sweep, rows, &summary, &error)) {
            err << "mergearmy: lab tune: " << error << std::endl;
            return exitFailed;
        }
        err << "lab tune: " << summary << "; " << (outDir / "best-remote.json").string() << ", "
            << (outDir / "tune.html").string();
        if (sweep.description.contains("experiment")) err << ", " << (outDir / "experiment.json").string();
        err << std::endl;
    }
    return code;
}

// A folder that already exists is fine: create_directories then returns false without setting ec,
// so the result is judged by ec and is_directory instead of the return value.
bool prepareOut(const fs::path& dir, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << "mergearmy: lab: cannot make the folder " << dir.string()
            << (ec ? " (" + ec.message() + ")" : "") << std::endl;
        return false;
    }
    return true;
}

// ---- a sweep --------------------------------------------------------------------------------------------

struct RunState {
    // Fights in the order the run reported them.
    std::vector<LabRow> rows;
    // Empty until the run's "end" line arrives; if none does, the ended callback fills in a failed
    // one.
    std::optional<LabRunEnd> end;
};

// Takes one line of a run's output by its prefix. Lines with another prefix are ignored, and a
// fight row that doesn't parse is dropped without ending the run.
void takeLine(const LabOptions& o, int job, const std::string& line, RunState& run, LabProgress& progress,
              int slot) {
    if (line.rfind("fight ", 0) == 0) {
        if (auto row = LabRow::fromCsv(line.substr(6))) run.rows.push_back(*row);
    } else if (line.rfind("level ", 0) == 0) {
        progress.levelDone(slot, std::atoi(line.c_str() + 6));
    } else if (line.rfind("end ", 0) == 0) {
        std::istringstream words(line.substr(4));
        // Job, settings and seed come from the options, the rest from the line: "end wall 12 level
        // 12 lost" gives the end "wall", level 12 and the message "level 12 lost". With nothing
        // after the level, the message stays empty.
        LabRunEnd end{job, o.settingsLabel(job), o.seedOf(job), "", 0, ""};
        words >> end.end >> end.level;
        std::getline(words >> std::ws, end.message);
        run.end = end;
    }
}

std::optional<std::vector<LabRow>> readRows(const fs::path& file, std::string* error);

// What each run cost the last time: the game seconds its fights took in the results already in the output
// folder (a sweep run again, or a tune's next round). Runs not found there cost the mean of those found;
// without earlier results every run costs the same and the order stays the job order.
std::function<double(int)> earlierCosts(const LabOptions& o, const fs::path& outDir) {
    // The error is dropped on purpose: a first sweep has no lab.csv, and that only means no costs
    // are known.
    std::string ignored;
    auto rows = readRows(outDir / "lab.csv", &ignored);
    auto known = std::make_shared<std::map<std::pair<std::string, uint64_t>, double>>();
    if (rows)
        for (const LabRow& row : *rows) (*known)[{row.settings, row.seed}] += row.fight.playSeconds;
    double mean = 0;
    // Dividing inside the loop means an empty map never divides by zero and leaves the mean at 0.
    // Costs of 30 and 90 add up as 15 + 45 = 60.
    for (const auto& entry : *known) mean += entry.second / static_cast<double>(known->size());
    // The map is shared, so copies of the function stay cheap and valid after this returns; o is
    // held by reference and must outlive them.
    return [&o, known, mean](int job) {
        auto found = known->find({o.settingsLabel(job), o.seedOf(job)});
        return found == known->end() ? mean : found->second;
    };
}

// Drops the flag together with the value after it: "a --write-key k b" becomes "a b". A flag at
// the very end, with no value, is kept.
std::vector<std::string> withoutWriteKey(const std::vector<std::string>& args) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--write-key" && i + 1 < args.size()) {
            ++i;
            continue;
        }
        kept.push_back(args[i]);
    }
    return kept;
}

// Runs this shard's jobs in processes and writes their results. The callbacks hold references to
// the locals here, so those must stay alive until LabProcesses::run returns.
int runSweep(const LabOptions& o, const std::vector<std::string>& args, std::ostream& err) {
    if (!LabProcesses::available()) {
        err << "mergearmy: lab: this build can't start the processes the lab runs in (native builds only)"
            << std::endl;
        return exitFailed;
    }
    fs::path outDir = o.out;
    if (!prepareOut(outDir, err)) return exitFailed;
    // Ascending job numbers; the results are later put together in this order, whatever order the
    // runs end in.
    std::vector<int> jobs;
    for (int j = 0; j < o.jobCount(); ++j)
        if (o.inShard(j)) jobs.push_back(j);
    // The progress counts slots from 0 within this shard, not job numbers: jobs 1, 4 and 7 get
    // slots 0, 1 and 2.
    std::map<int, int> slotOf;
    for (size_t i = 0; i < jobs.size(); ++i) slotOf[jobs[i]] = static_cast<int>(i);
    std::map<int, RunState> runs;
    LabProgress progress(err, isatty(STDERR_FILENO) == 1, static_cast<int>(jobs.size()), o.lastLevel);

    LabProcesses::Callbacks callbacks;
    // The runs read the write key from their environment: a flag would show it in the process table for
    // every run, and the runs outlast the start.
    if (!o.server.empty() && setenv("MERGEARMY_WRITE_KEY", o.writeKey.reveal().c_str(), 1) != 0) {
        err << "mergearmy: lab: cannot pass the write key on to the runs" << std::endl;
        return exitFailed;
    }
    // The child gets the same flags, so it works out the same seed and settings for its job number
    // as the parent does. For job 3, "--shard 1/2" becomes "lab --shard 1/2 --run-job 3".
    callbacks.arguments = [&args](int job) {
        std::vector<std::string> a = withoutWriteKey(args);
        a.insert(a.begin(), "lab");
        a.insert(a.end(), {"--run-job", std::to_string(job)});
        return a;
    };
    callbacks.line = [&](int job, const std::string& line) {
        takeLine(o, job, line, runs[job], progress, slotOf[job]);
    };
    callbacks.ended = [&](int job, int code) {
        RunState& run = runs[job];
        // An end line wins over the exit code. Without one, a negative code is read as a signal,
        // so -9 gives "killed by signal 9". Either way run.end is set, which the gathering loop
        // below relies on.
        if (!run.end) {
            std::string why = code < 0
                                  ? "the run was killed by signal " + std::to_string(-code)
                                  : "the run ended (exit " + std::to_string(code) + ") without saying how";
            run.end = LabRunEnd{job, o.settingsLabel(job), o.seedOf(job), "failed", 0, why};
        }
        progress.runEnded(slotOf[job]);
        progress.draw();
    };
    callbacks.tick = [&] { progress.draw(); };
    int atOnce = o.jobs.value_or(LabProcesses::processors());
    std::string error;
    // The costs must be read before writeResults replaces lab.csv. They change only the order in
    // which runs start, not the order of the results.
    std::vector<int> startOrder = LabScheduler::longestFirst(jobs, earlierCosts(o, outDir));
    bool started = LabProcesses::run(startOrder, atOnce, callbacks, &error);
    progress.finish();
    // Returning here leaves the results of an earlier sweep in the folder untouched.
    if (!started) {
        err << "mergearmy: lab: " << error << std::endl;
        return exitFailed;
    }

    LabSweep sweep = LabSweep::of(o);
    std::vector<LabRow> rows;
    for (int job : jobs) {
        RunState& run = runs[job];
        rows.insert(rows.end(), run.rows.begin(), run.rows.end());
        // Dereferenced without a test: the ended callback must have been called for every job by
        // now.
        sweep.runs.push_back(*run.end);
    }
    return writeResults(outDir, sweep, rows, err);
}

// ---- joining shards -------------------------------------------------------------------------------------

std::optional<std::vector<LabRow>> readRows(const fs::path& file, std::string* error) {
    // Reads a whole lab.csv or nothing: one bad row refuses the file. A file without any line
    // gives an empty list, because the header is checked only once a first line is read.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::vector<LabRow> rows;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines count too, so the number in an error message matches the line in the file.
        ++number;
        if (number == 1) {
            if (line != LabRow::header()) {
                *error = file.string() + " is not a CSV of the lab (its first line is not the lab's header)";
                return std::nullopt;
            }
            continue;
        }
        if (line.empty()) continue;
        auto row = LabRow::fromCsv(line);
        if (!row) {
            *error = file.string() + " line " + std::to_string(number) + " is not a row of the lab";
            return std::nullopt;
        }
        rows.push_back(*row);
    }
    return rows;
}

// Checks every input before creating the output folder, so a refused join writes nothing.
int mergeShards(const LabOptions& o, std::ostream& err) {
    auto refuse = [&err](const std::string& why) {
        err << "mergearmy: lab merge: " << why << std::endl;
        return exitFailed;
    };
    std::optional<LabSweep> joined;
    std::map<int, std::string> shardsSeen;
    std::map<std::pair<std::string, uint64_t>, int> jobOf;
    std::map<int, std::vector<LabRow>> rowsByJob;
    std::string error;
    for (const std::string& input : o.mergeInputs) {
        auto sweep = LabSweep::read(fs::path(input) / "sweep.json", &error);
        if (!sweep) return refuse(error);
        // The first input sets the description and shard count that all the others must match,
        // which keeps fights from different sweeps out of one table.
        if (joined && (sweep->description != joined->description || sweep->shardCount != joined->shardCount))
            return refuse(input + " holds a slice of another sweep than " + o.mergeInputs.front());
        if (sweep->shard < 1 || sweep->shard > sweep->shardCount)
            return refuse(input + ": shard " + std::to_string(sweep->shard) + " of " +
                          std::to_string(sweep->shardCount) + " is no shard");
        // emplace keeps the first entry and returns it, so the message can name both folders.
        if (auto [it, fresh] = shardsSeen.emplace(sweep->shard, input); !fresh)
            return refuse("shard " + std::to_string(sweep->shard) + " is given twice (" + it->second + ", " +
                          input + ")");
        auto rows = readRows(fs::path(input) / "lab.csv", &error);
        if (!rows) return refuse(error);
        // A CSV row carries settings and seed but no job number, so the runs of sweep.json supply
        // it. This has to be filled before the rows are looked up.
        for (const LabRunEnd& run : sweep->runs) jobOf[{run.settings, run.seed}] = run.job;
        for (LabRow& row : *rows) {
            auto job = jobOf.find({row.settings, row.seed});
            if (job == jobOf.end())
                return refuse(input + "/lab.csv has a fight of a run its sweep.json does not list (seed " +
                              std::to_string(row.seed) + ", " + row.settings + ")");
            rowsByJob[job->second].push_back(std::move(row));
        }
        if (!joined) {
            joined = *sweep;
            // The copy already contains this input's runs; they are cleared because the insert
            // below adds them, and they would otherwise appear twice.
            joined->runs.clear();
        }
        joined->runs.insert(joined->runs.end(), sweep->runs.begin(), sweep->runs.end());
    }
    // Shard numbers were held to 1..shardCount above, so this finds each gap: with 1 and 3 of 3
    // given, it names shard 2.
    for (int k = 1; k <= joined->shardCount; ++k)
        if (!shardsSeen.count(k))
            return refuse("shard " + std::to_string(k) + " of " + std::to_string(joined->shardCount) +
                          " is missing");
    // The inputs may come in any order. Sorting the runs here and walking rowsByJob by its
    // ascending keys brings both lists into the job order of an unsliced sweep.
    std::sort(joined->runs.begin(), joined->runs.end(),
              [](const LabRunEnd& a, const LabRunEnd& b) { return a.job < b.job; });
    joined->shard = joined->shardCount = 1;
    std::vector<LabRow> rows;
    for (auto& [job, list] : rowsByJob) rows.insert(rows.end(), list.begin(), list.end());
    fs::path outDir = o.out;
    if (!prepareOut(outDir, err)) return exitFailed;
    return writeResults(outDir, *joined, rows, err);
}

}  // namespace

int Lab::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = LabOptions::parse(args, &error);
    if (!options) {
        err << "mergearmy: " << error << std::endl;
        return exitUsage;
    }
    if (options->wantsHelp) {
        out << LabOptions::helpText();
        return exitOk;
    }
    // Tested before the other modes because a child's arguments repeat the sweep's flags; going on
    // to runSweep would make each run start a sweep of its own.
    if (options->runJob) return runJob(*options, out);
    if (options->merge) return mergeShards(*options, err);
    return runSweep(*options, args, err);
}
