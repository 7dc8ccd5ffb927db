#include "app/App.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/harness/GameRunner.h"
#include "app/harness/Script.h"
#include "app/harness/SessionRecorder.h"
#include "app/runtime/CommandLine.h"
#include "app/runtime/DataDir.h"
#include "app/runtime/HeadlessDisplay.h"
#include "app/runtime/WindowDisplay.h"
#include "content/ContentLibrary.h"
#include "lab/Lab.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"
#include "platform/os/RegularFile.h"
#include "platform/render/FontLibrary.h"
#include "services/DeploymentSettings.h"
#ifdef MERGEARMY_SERVER
#include "server/ServeCommand.h"
#endif

namespace {

constexpr const char* windowTitle = "Merge Army";

// Paths from the command line in messages: long enough for any real one, short enough for one line.
constexpr size_t maxShownPath = 240;

// Scripts of balance runs can be long, but a script is never a stream or a device.
constexpr size_t maxScriptBytes = 64u << 20;

std::optional<std::string> readScript(const std::string& name, std::istream& in, std::string* error) {
    if (name == "-") {
        std::string text(maxScriptBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        if (text.size() > maxScriptBytes) {
            *error =
                "the script on standard input is larger than " + std::to_string(maxScriptBytes) + " bytes";
            return std::nullopt;
        }
        return text;
    }
    std::string problem;
    std::optional<std::string> text = RegularFile::read(name, maxScriptBytes, &problem);
    if (!text) {
        const std::string shown = LogText::shown(name, maxShownPath);
        *error = problem == "cannot be read" ? "cannot read the script " + shown
                                             : "the script " + shown + " " + problem;
    }
    return text;
}

std::optional<DeploymentSettings> readSettings(const CommandLine& line, std::string* error) {
    if (!line.deployment) return DeploymentSettings::defaults();
    return DeploymentSettings::load(*line.deployment, error);
}

// Percent-encodes what a file:// address can't carry as it is.
std::string fileUrl(const std::filesystem::path& file) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// A headless run draws only for its first shot; when its script has one, the fonts are looked for now, so
// that a missing font stops the run before it touches the data dir. One without a shot needs no fonts and
// does not pay for fontconfig's start-up.
std::unique_ptr<Display> openDisplay(const CommandLine& line, bool draws, std::string* error) {
    if (line.headless) {
        if (draws && !FontLibrary::create(error)) return nullptr;
        return std::make_unique<HeadlessDisplay>();
    }
    return WindowDisplay::open(line.width(), line.height(), windowTitle, error);
}

}  // namespace

int App::run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        return runChecked(args, in, out, err);
    } catch (const std::exception& e) {
        // Nothing should get here; if something does, say so in one line rather than abort.
        err << "mergearmy: internal error: " << e.what() << std::endl;
        return exitRefused;
    }
}

int App::runChecked(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    auto refuse = [&err](const std::string& line, int code) {
        err << "mergearmy: " << line << std::endl;
        return code;
    };
    if (!args.empty() && args[0] == "lab")
        return Lab::run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
#ifdef MERGEARMY_SERVER
    if (!args.empty() && args[0] == "serve")
        return ServeCommand::run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
#endif
    std::string error;
    auto line = CommandLine::parse(args, &error);
    if (!line) return refuse(error, exitUsage);
    if (line->wantsHelp) {
        out << CommandLine::helpText();
        return exitOk;
    }
    Log::setVerbose(line->verbose);

    if (line->headless && !line->script)
        return refuse("--headless needs --script FILE (or - for standard input)", exitUsage);
    std::optional<Script> script;
    if (line->script) {
        auto text = readScript(*line->script, in, &error);
        if (!text) return refuse(error, exitUsage);
        script = Script::parse(*text, &error);
        if (!script) return refuse(error, exitUsage);
        // A script that names its seed and screen (as a recorded session does) runs on them.
        const ScriptHead& head = script->head();
        if (head.seed) line->seed = *head.seed;
        if (head.screenWidth) {
            line->screenWidth = head.screenWidth;
            line->screenHeight = head.screenHeight;
        }
    }

    auto loadedSettings = readSettings(*line, &error);
    if (!loadedSettings) return refuse(error, exitRefused);
    // On the heap, as everything the running game points to: a page's main loop outlives this call's stack
    // (GameRunner::runInteractive).
    auto settings = std::make_unique<DeploymentSettings>(std::move(*loadedSettings));
    auto content = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
    if (!content) return refuse(error, exitRefused);
    auto display = openDisplay(*line, !script || script->draws(), &error);
    if (!display) return refuse(error, exitRefused);
    std::unique_ptr<SessionRecorder> recorder;
    if (line->record) {
        recorder = SessionRecorder::open(*line->record, &error);
        if (!recorder) return refuse(error, exitRefused);
    }

    std::optional<std::filesystem::path> dataDir = line->dataDir;
    if (!dataDir) dataDir = DataDir::userDefault(&error);
    if (!dataDir || !DataDir::prepare(*dataDir, &error)) return refuse(error, exitRefused);

    SessionConfig config;
    config.dataDir = *dataDir;
    config.seed = line->seed;
    config.screenWidth = line->width();
    config.screenHeight = line->height();
    config.headless = line->headless;
    config.settings = settings.get();
    // Headless runs, and recorded sessions so that their replays can answer the same, fetch from the data
    // dir's own remote server unless the deployment names one. The shipped placeholder address is no address:
    // nothing is fetched from it.
    bool localServer = (line->headless || recorder) && !line->deployment;
    config.remoteUrl =
        localServer ? fileUrl(*dataDir / "remote-server.json") : settings->remoteConfigAddress();
    config.settledRemote = recorder != nullptr;
    config.registerScenes = [library = content.get()](SceneManager& scenes, GameContext& game) {
        library->registerScenes(scenes, game);
    };
    auto runner = GameRunner::start(std::move(config), std::move(display), out, &error);
    if (!runner) return refuse(error, exitRefused);
    if (recorder && !runner->record(std::move(recorder), &error)) return refuse(error, exitRefused);
    int code = script ? runner->runScript(*script, err) : runner->runInteractive();
    if (!runner->finishRecording(&error)) return refuse(error, exitRefused);
    return code;
}
