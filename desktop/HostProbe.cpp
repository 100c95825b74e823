/*
 * Plays a script of host commands inside a small engine application. runHostProbe reads the file
 * and has HostProbe::parse check the whole script before the application starts, so a typo on the
 * last line stops the run before the first command. The parsed commands go to a HostProbe, and
 * HostProbeApplication calls its update() from a schedule on an empty scene until it returns
 * false. An unreadable or malformed script gives status 2; otherwise the status is that of the
 * application.
 */
#include "desktop/HostProbe.h"

#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/LoadHelper.h"
#include "game/content/ScrambledFileResolver.h"

#include <cerrno>
#include <cmath>  // std::isfinite for the seconds of "wait"
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

namespace {

constexpr double kStepSec = 1.0 / 60.0;

const std::set<std::string>& callOperations() {
    static const std::set<std::string> s_operations = {
        "exitGame",         "getUserUUID",       "getIsConnectNet", "getModelVersion",
        "getModel",         "getFacturer",       "getImei",         "getImsi",
        "getMyPackageName", "getMyBuildVersion", "getGoogleAds"};
    return s_operations;
}

// Accepts a whole decimal number from -2147483647 to 2147483647 and leaves out untouched on
// failure. "12" passes; "12x" fails because end stops at the x.
bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < -2147483647L || value > 2147483647L) return false;
    out = static_cast<int>(value);
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", which give a wait no usable end; the isfinite test turns
    // them away.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
}

// The text after the first count words of line (and the blanks after them).
std::string restAfter(const std::string& line, int count) {
    size_t at = 0;
    // Each round skips blanks and then one word. For "input name Ann  Lee" and count 2 the result
    // is "Ann  Lee" with both inner blanks, which joining the split words would lose.
    for (int i = 0; i < count; ++i) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) return {};
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : line.substr(at);
}

// Checks one command; the reason when it is malformed, else empty.
std::string checkCommand(HostProbe::Command& command, const std::string& line) {
    const std::vector<std::string>& w = command.words;
    const std::string& verb = command.verb;
    // Appends count words, starting at index from, to command.numbers. A missing or non-integer
    // word ends it with false, so w is not read past its end. For "call getGoogleAds 3",
    // numbers(1, 1) leaves {3}.
    auto numbers = [&](size_t from, size_t count) -> bool {
        for (size_t i = from; i < from + count; ++i) {
            int value = 0;
            if (i >= w.size() || !parseInt(w[i], value)) return false;
            command.numbers.push_back(value);
        }
        return true;
    };
    if (verb == "switch") {
        if (w.size() == 2 && w[0] == "online" && (w[1] == "on" || w[1] == "off" || w[1] == "probe"))
            return {};
        if (w.size() == 2 && w[0] == "ads" && (w[1] == "on" || w[1] == "off")) return {};
        return "switch takes 'online on|off|probe' or 'ads on|off'";
    }
    if (verb == "set") {
        static const std::set<std::string> kTypes = {"int", "long", "bool", "double", "string"};
        if (w.size() < 2 || kTypes.count(w[1]) == 0) {
            return "set takes KEY int|long|bool|double|string VALUE";
        }
        // The value is taken from the raw line because a string may hold blanks. It may also be
        // empty, and strings get no check below.
        command.rest = restAfter(line, 3);
        const std::string& value = command.rest;
        char* end = nullptr;
        errno = 0;
        if (w[1] == "int" || w[1] == "long") {
            std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || errno != 0)
                return "set: '" + value + "' is no integer";
            int number = 0;
            // strtoll has already accepted the wider range of long long, so 3000000000 is fine as
            // a long but refused as an int.
            if (w[1] == "int" && !parseInt(value, number)) return "set: '" + value + "' is no int";
        } else if (w[1] == "double") {
            std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || errno != 0)
                return "set: '" + value + "' is no number";
        } else if (w[1] == "bool" && value != "true" && value != "false") {
            return "set: a bool is true or false";
        }
        return {};
    }
    if (verb == "prompt") {
        // The size test rejects extra words, which numbers() alone would ignore.
        if (w.size() != 4 || !numbers(0, 4)) return "prompt takes KIND PRICE PICTURE Z";
        static const std::set<int> kKinds = {1, 3, 6, 7, 8, 9, 10, 11, 12};
        if (kKinds.count(command.numbers[0]) == 0) {
            return "prompt: kind " + w[0] + " is not one of 1, 3, 6, 7, 8, 9, 10, 11, 12";
        }
        return {};
    }
    if (verb == "button") {
        if (w.size() != 1) return "button takes one NAME";
        return {};
    }
    if (verb == "callback") {
        if (w.size() != 2 || !numbers(0, 2)) return "callback takes KIND SUCCEED";
        return {};
    }
    if (verb == "call") {
        if (w.empty() || callOperations().count(w[0]) == 0) return "call: unknown operation";
        if (w[0] == "getGoogleAds") {
            if (w.size() != 2 || !numbers(1, 1)) return "call getGoogleAds takes a KIND";
        } else if (w.size() != 1) {
            return "call " + w[0] + " takes no argument";
        }
        return {};
    }
    if (verb == "input") {
        if (w.empty() || (w[0] != "name" && w[0] != "gift")) return "input takes name|gift TEXT";
        command.rest = restAfter(line, 2);
        return {};
    }
    if (verb == "gray") {
        if (w.size() != 1) return "gray takes one FRAME";
        return {};
    }
    if (verb == "alert") {
        command.rest = restAfter(line, 1);
        if (command.rest.find('|') == std::string::npos) return "alert takes TITLE|MESSAGE";
        return {};
    }
    if (verb == "wait") {
        if (w.size() != 1 || !parseSeconds(w[0], command.seconds)) {
            return "wait takes a number of seconds >= 0";
        }
        return {};
    }
    return "unknown command '" + verb + "'";
}

// Runs the probe's frames: the game's view and resource rules, an empty scene whose one
// schedule gives the probe its turn every frame, until the script has run.
class HostProbeApplication : public eng::Application {
public:
    // Keeps a reference, so the probe must outlive the application; runHostProbe declares the
    // probe first, so it is destroyed later.
    explicit HostProbeApplication(HostProbe& probe) : m_probe(probe) {}

    bool applicationDidFinishLaunching() override {
        eng::Director* director = eng::Director::getInstance();
        eng::Size design = AppDelegate::designSizeForFrame(director->getFrameSize());
        director->setDesignResolutionSize(design.width, design.height,
                                          eng::ResolutionPolicy::EXACT_FIT);
        // Set before the search paths and the base text are loaded, so that the resolver is in
        // place for those loads.
        eng::FileUtils::getInstance()->setResolver(std::make_unique<ScrambledFileResolver>());
        LoadHelper::loadSearchPathes();
        LoadHelper::loadBaseText("basetext.xml");
        eng::Scene* scene = eng::Scene::create();
        if (scene == nullptr) return false;
        // The probe is started before its schedule exists, so update() is not called on an
        // unstarted probe.
        m_probe.start([this] { quit(); });
        scene->schedule(
            [this](float dtSec) {
                if (!m_probe.update(dtSec)) quit();
            },
            "hostProbe");
        director->runWithScene(scene);
        return true;
    }

private:
    HostProbe& m_probe;
};

}  // namespace

// Line numbers count blank and comment lines too, so an error such as "probe.txt:7: ..." points at
// the line an editor shows. On failure commands still holds the commands accepted before the bad
// line.
bool HostProbe::parse(const std::string& text, const std::string& name,
                      std::vector<Command>& commands, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // runHostProbe reads the file in binary, so CRLF line ends still have their \r here; left
        // in, it would become part of a value taken from the rest of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        Command command;
        command.line = number;
        // A # makes a comment when it begins the first word; later in the line it is ordinary
        // text.
        if (!(words >> command.verb) || command.verb[0] == '#') continue;
        for (std::string word; words >> word;) command.words.push_back(word);
        std::string reason = checkCommand(command, line);
        if (!reason.empty()) {
            error = name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        commands.push_back(std::move(command));
    }
    return true;
}

int runHostProbe(const std::string& file, DesktopHost& host, bool windowed, int widthPx,
                 int heightPx, const std::string& screenshotPath, std::ostream& out,
                 std::ostream& err) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file << ":0: cannot be read\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<HostProbe::Command> commands;
    std::string error;
    if (!HostProbe::parse(text.str(), file, commands, error)) {
        err << error << "\n";
        return 2;
    }
    HostProbe probe(std::move(commands), host, out);
    HostProbeApplication app(probe);
    eng::ApplicationOptions options;
    options.headless = !windowed;
    options.widthPx = widthPx;
    options.heightPx = heightPx;
    options.dtSec = kStepSec;
    options.screenshotPath = screenshotPath;
    int status = app.run(options);
    // The probe is stopped while the host and the stream it was given are still alive.
    probe.stop();
    out.flush();
    return status;
}
