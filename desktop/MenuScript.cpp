/*
 * Plays a script against the running game and writes JSON lines for its commands and for the
 * events they lead to. runMenuScriptCommand() parses the whole text first, applies the leading
 * clock and set commands, and starts the application, whose launch calls start(). From then on
 * update() runs once a frame: it moves the clock, scans for changes and runs commands until one
 * needs frames to pass. tap, drag and until stay the current command over several frames, each
 * with its own state. A command that fails ends the script, and its exit status wins over that of
 * the application.
 */
#include "desktop/MenuScript.h"

#include "desktop/CommandLine.h"
#include "desktop/DesktopHostSetup.h"
#include "desktop/HostLog.h"
#include "engine/assets/Image.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/AppDelegate.h"
#include "game/app/CommonActionLayer.h"
#include "game/app/HintWindow.h"
#include "game/app/LoadingScene.h"
#include "game/app/MainScene.h"
#include "game/app/TipsMessage.h"
#include "game/battle/GameScene.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/modes/MapItem.h"
#include "game/modes/SelectFairy.h"
#include "game/online/RequestServer.h"
#include "game/online/VersionConfig.h"
#include "game/player/MYBASE64.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/StandInPopup.h"

#include <algorithm>
#include <cmath>  // std::lround for the frames of a wait, std::floor for the clock
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

constexpr double kDefaultUntilSec = 30.0;
constexpr double kDefaultDragSec = 0.2;
// Kinds are counted from 1, so arrays indexed by kind have one more element and leave element 0
// unused.
constexpr int kAdKinds = 6;

// The '\r' is dropped for scripts with Windows line ends; '\n' cannot occur, since std::getline
// has removed it. Blank text gives "".
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// "a/b" gives "a" and "b". Because the loop also runs at start == size, "" gives one empty part
// and "a/" ends with one; such a path finds nothing, as node chains hold no empty names.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// The whole text has to be one finite number: "12a" fails because characters are left over, "inf"
// and an overflowing "1e999" because of std::isfinite. out may be changed even when the result is
// false.
bool readNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(out);
}

// Prints a set number of decimals, 1.5 with 3 as "1.500", so equal values give equal text in the
// output. The buffer bounds the length; snprintf would cut off a longer number.
std::string fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The names of node and its named ancestors, from the top.
std::vector<std::string> namedChain(eng::Node* node) {
    std::vector<std::string> chain;
    // Nodes without a name are left out, so a script path need not know of unnamed containers
    // between two named nodes.
    for (eng::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->getName().empty()) chain.push_back(n->getName());
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "/") + part;
    return text;
}

// Depth first, a node before its children, and the first match wins. A hidden node ends the search
// in its whole branch, so what is found has no hidden ancestor.
eng::Node* findInTree(eng::Node* node, const std::vector<std::string>& path) {
    if (node == nullptr || !node->isVisible()) return nullptr;
    if (!node->getName().empty()) {
        std::vector<std::string> chain = namedChain(node);
        // The path has to match the end of the chain: "panel/ok" finds root/panel/ok. The size
        // test must come first, or chain.end() - path.size() would point before the start.
        if (chain.size() >= path.size() &&
            std::equal(path.begin(), path.end(), chain.end() - path.size())) {
            return node;
        }
    }
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* found = findInTree(child, path)) return found;
    }
    return nullptr;
}

// The node's world bounding box.
eng::Rect worldBox(eng::Node* node) {
    eng::Size size = node->getContentSize();
    // All four corners are needed, because with rotation or a negative scale the node's own lower
    // left corner need not be the lower left one in the world.
    eng::Vec2 corners[4] = {node->convertToWorldSpace(eng::Vec2(0, 0)),
                            node->convertToWorldSpace(eng::Vec2(size.width, 0)),
                            node->convertToWorldSpace(eng::Vec2(0, size.height)),
                            node->convertToWorldSpace(eng::Vec2(size.width, size.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const eng::Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

// A node gets the first kind it can be cast to, so where one class derives from another the
// narrower test has to come first. A new type belongs above any of its bases in this list.
const char* kindOf(eng::Node* node) {
    if (dynamic_cast<eng::Scene*>(node)) return "scene";
    if (dynamic_cast<eng::ui::Button*>(node)) return "button";
    if (dynamic_cast<eng::ui::ImageView*>(node)) return "imageView";
    if (dynamic_cast<eng::ui::LoadingBar*>(node)) return "loadingBar";
    if (dynamic_cast<eng::ui::ListView*>(node)) return "listView";
    if (dynamic_cast<eng::ui::PageView*>(node)) return "pageView";
    if (dynamic_cast<eng::ui::ScrollView*>(node)) return "scrollView";
    if (dynamic_cast<eng::ui::Text*>(node)) return "text";
    if (dynamic_cast<eng::ui::TextBMFont*>(node) || dynamic_cast<eng::Label*>(node)) {
        return "label";
    }
    if (dynamic_cast<eng::Sprite*>(node)) return "sprite";
    if (dynamic_cast<eng::Layer*>(node)) return "layer";
    return "node";
}

// Returns a piece of JSON with its own quotes, and for the main scene with more fields:
// "MainScene","mode":1,"value":0. The caller puts it right after "to": and must not quote it
// again.
std::string sceneName(eng::Scene* scene) {
    if (auto* menu = dynamic_cast<MainScene*>(scene)) {
        return "\"MainScene\",\"mode\":" + std::to_string(menu->getLayerMode()) +
               ",\"value\":" + std::to_string(menu->getValue());
    }
    if (dynamic_cast<LoadingScene*>(scene)) return "\"LoadingScene\"";
    if (dynamic_cast<GameScene*>(scene)) return "\"GameScene\"";
    return "\"Scene\"";
}

// The value a stored text holds, decoded as the store decodes it.
std::string decoded(const std::string& text) {
    return MYBASE64::base64_decode(text);
}

// The name a popup is reported under.
std::string popupName(eng::Node* popup) {
    // The last name is the fallback for popups none of the tests know; a new popup type shows up
    // under it until it gets a test here.
    if (auto* standIn = dynamic_cast<StandInPopup*>(popup)) return standIn->getScreenName();
    if (dynamic_cast<SelectFairy*>(popup)) return "SelectFairy";
    if (dynamic_cast<HintWindow*>(popup)) return "HintWindow";
    return "CommonActionLayer";
}

std::string boolText(bool value) {
    return value ? "true" : "false";
}

// What tree adds for stage buttons, line-up fairies and page views.
std::string treeExtras(eng::Node* node) {
    // The result is either empty or starts with a comma, so printTree() can append it to an open
    // object.
    if (auto* stage = dynamic_cast<MapItem*>(node)) {
        return ",\"stage\":" + std::to_string(stage->getCopyId()) +
               ",\"locked\":" + boolText(stage->isStageLocked()) +
               ",\"stars\":" + std::to_string(stage->getStageStars());
    }
    if (auto* pages = dynamic_cast<eng::ui::PageView*>(node)) {
        return ",\"page\":" + std::to_string(pages->getCurrentPageIndex());
    }
    const std::string& name = node->getName();
    // rfind with position 0 is a prefix test. For "fairy100003" the text after the five letters
    // gives 100003; for "fairyBox" atoi gives 0, which the range test below turns away.
    if (name.rfind("fairy", 0) == 0 && dynamic_cast<eng::ui::Widget*>(node) != nullptr) {
        SelectFairy* lineUp = nullptr;
        // Climbs to the nearest line-up above the node; a fairy widget outside one gets no extra
        // fields.
        for (eng::Node* n = node->getParent(); n != nullptr && lineUp == nullptr;
             n = n->getParent()) {
            lineUp = dynamic_cast<SelectFairy*>(n);
        }
        int fairyId = std::atoi(name.c_str() + 5);
        if (lineUp != nullptr && fairyId >= 100001 && fairyId <= 100016) {
            // The line-up is asked by colour, so "chosen" is true only if this fairy is the one
            // chosen for its own colour.
            int colour = SelectFairy::colourOfFairy(fairyId);
            return ",\"fairy\":" + std::to_string(fairyId) +
                   ",\"owned\":" + boolText(UserDataManager::getUserHadFairy(fairyId)) +
                   ",\"chosen\":" + boolText(lineUp->getChosenFairy(colour) == fairyId);
        }
    }
    return "";
}

void setOnline(bool online) {
    // The lambda keeps its own copy of the value, so each switch registers a new answer and
    // changes no shared state.
    HostRegistry::getInstance()->registerMethod(
        C_To_Java::kMainActivity, "isNetworkConnected", "()Z",
        [online](int) { return HostRegistry::Result{online}; });
}

}  // namespace

struct MenuScript::Watched {
    // Only compared with the running scene, never dereferenced, so it needs no reference.
    eng::Scene* scene = nullptr;
    std::vector<eng::RefPtr<eng::Node>> seen;  // toasts and prompts already reported
    bool adsRequested[kAdKinds + 1] = {};
    size_t soundsSeen = 0;
    size_t requestsSeen = 0;
    // The name is kept from the moment the popup was shown, so the line for its closing carries
    // the same one.
    std::vector<std::pair<eng::RefPtr<eng::Node>, std::string>> popups;  // shown, by name
    eng::Vec2 tapPoint;
    eng::Vec2 dragDelta;
    int dragSteps = 0;  // 0: no drag in progress
    int dragStep = 0;
};

MenuScript::MenuScript() = default;

MenuScript::~MenuScript() {
    stop();
}

// The first bad line ends the parse with an error such as "menu.txt:3: tree takes nothing". The
// commands read before it stay in script, so a caller must not run the script after false.
bool MenuScript::parse(const std::string& text, const std::string& name, MenuScript& script,
                       std::string& error) {
    script.m_name = name;
    script.m_commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    auto bad = [&](const std::string& reason) {
        error = name + ":" + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(in, raw)) {
        // Blank lines and comments are counted too, so that the number matches what an editor
        // shows.
        ++lineNumber;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        Command command;
        command.line = lineNumber;
        command.text = line;
        std::vector<std::string> words = splitWords(line);
        command.verb = words[0];
        command.words.assign(words.begin() + 1, words.end());
        const std::vector<std::string>& w = command.words;
        const std::string& verb = command.verb;
        if (verb == "clock") {
            if (w.size() != 1) return bad("clock takes one time");
            std::string value = w[0];
            // A sign makes the time relative: "+3600" moves the clock on by an hour, "-60" back by
            // a minute, "3600" sets it. An absolute time can therefore not be negative.
            command.relative = value[0] == '+' || value[0] == '-';
            if (!readNumber(value, command.number)) return bad("clock needs a number");
        } else if (verb == "set") {
            if (w.size() < 3) return bad("set takes KEY TYPE VALUE");
            static const char* const kTypes[] = {"int", "long", "bool", "double", "string"};
            if (std::find(std::begin(kTypes), std::end(kTypes), w[1]) == std::end(kTypes)) {
                return bad("unknown type '" + w[1] + "'");
            }
            // The value is cut from the line and not joined from words, so spaces inside it
            // survive. The type is looked for after the end of the key: in "set point int 5" the
            // key ends at 9, "int" is found at 10 and not inside "point", and the rest from 13 on
            // is "5".
            size_t at = line.find(w[1], line.find(w[0]) + w[0].size()) + w[1].size();
            command.rest = trim(line.substr(at));
            double number = 0.0;
            // The whole rest has to be a number, so "1 2" is refused here and the std::stod calls
            // in runCommand() get text they can read.
            if ((w[1] == "int" || w[1] == "long" || w[1] == "double") &&
                !readNumber(command.rest, number)) {
                return bad("'" + command.rest + "' is no number");
            }
            if (w[1] == "bool" && command.rest != "true" && command.rest != "false") {
                return bad("a bool is true or false");
            }
        } else if (verb == "store" || verb == "post" || verb == "tap" || verb == "screenshot") {
            if (w.size() != 1) return bad(verb + " takes one argument");
        } else if (verb == "switch") {
            static const char* const kSwitches[] = {"ads",      "online", "goldMine",
                                                    "darkCave", "arena",  "challengeBoss"};
            if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) {
                return bad("switch takes NAME on|off");
            }
            if (std::find(std::begin(kSwitches), std::end(kSwitches), w[0]) ==
                std::end(kSwitches)) {
                return bad("unknown switch '" + w[0] + "'");
            }
        } else if (verb == "until") {
            if (w.empty() || w.size() > 2) return bad("until takes PATH [S]");
            // The default stands unless a second word is given, which then overwrites it.
            command.number = kDefaultUntilSec;
            if (w.size() == 2 && (!readNumber(w[1], command.number) || command.number < 0)) {
                return bad("until needs seconds");
            }
        } else if (verb == "wait") {
            if (w.size() != 1 || !readNumber(w[0], command.number) || command.number < 0) {
                return bad("wait needs seconds");
            }
        } else if (verb == "drag") {
            double dx = 0.0, dy = 0.0;
            // The size tests come first, so w[1] and w[2] exist when they are read. dx and dy only
            // serve the check; runCommand() reads the distances again from the words.
            if (w.size() < 3 || w.size() > 4 || !readNumber(w[1], dx) || !readNumber(w[2], dy)) {
                return bad("drag takes PATH DX DY [S]");
            }
            command.number = kDefaultDragSec;
            if (w.size() == 4 && (!readNumber(w[3], command.number) || command.number < 0)) {
                return bad("drag needs seconds");
            }
        } else if (verb == "tree") {
            if (!w.empty()) return bad("tree takes nothing");
        } else {
            return bad("unknown command '" + verb + "'");
        }
        script.m_commands.push_back(std::move(command));
    }
    return true;
}

void MenuScript::emit(const std::string& json) {
    // Without a stream, before applyBeforeLaunch() or start() has set one, lines are dropped.
    if (m_out == nullptr) return;
    *m_out << json << "\n";
    m_out->flush();
}

std::string MenuScript::timeField() const {
    // Opens the JSON object and leaves it open: whoever uses it adds fields that start with a
    // comma, and the closing brace.
    return "{\"t\":" + fixed(m_timeSec, 3);
}

void MenuScript::emitCommand(const Command& command, const std::string& extra) {
    emit(timeField() + ",\"command\":" + HostLog::quote(command.text) + extra + "}");
}

// Runs the clock and set commands at the head of the script, so the launch already meets their
// time and stored values. It stops at the first other verb; m_next keeps the place, and update()
// goes on from there. A set further down waits for its turn in a frame.
void MenuScript::applyBeforeLaunch(std::ostream& out) {
    m_out = &out;
    while (m_next < m_commands.size() &&
           (m_commands[m_next].verb == "clock" || m_commands[m_next].verb == "set")) {
        runCommand(m_commands[m_next]);
        ++m_next;
    }
}

void MenuScript::start(std::ostream& out, std::ostream& err) {
    m_out = &out;
    m_err = &err;
    m_watched = std::make_unique<Watched>();
    // If the script has set no time, the clock is pinned to the present one, so that from here on
    // it moves only with the game time.
    if (!eng::Clock::isSet()) eng::Clock::setNowSec(eng::Clock::nowSec());
    m_clockBaseSec = eng::Clock::nowSec();
    m_clockBaseTimeSec = m_timeSec;
    // Sounds played before this point are not reported. Requests are treated differently: their
    // count starts at 0, so those made during the launch appear in the first scan.
    m_watched->soundsSeen = eng::AudioEngine::getInstance()->getEvents().size();
    m_running = true;
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(
        this, 0, false, [this](float dtSec) {
            // The end of the script, good or failed, also ends the program, through quit().
            if (!update(dtSec)) {
                eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
                if (eng::Application* app = eng::Application::getInstance()) app->quit();
            }
        });
}

// Does its work once; the later call from the destructor returns at once. The scheduled lambda
// captures this object, so it has to be unscheduled before the script goes.
void MenuScript::stop() {
    if (!m_running) return;
    m_running = false;
    if (eng::Director* director = eng::Director::getInstance()) {
        director->getScheduler()->unscheduleUpdate(this);
    }
    m_watched.reset();
}

// With the clock set to 1000 at game time 2.5, a game time of 4.4 gives floor(1.9) = 1 and so
// 1001.
void MenuScript::syncClock() {
    // The clock follows the game time in whole seconds from where the script last set it, so
    // frames of 1/60 s never drift it.
    eng::Clock::setNowSec(m_clockBaseSec +
                          static_cast<int64_t>(std::floor(m_timeSec - m_clockBaseTimeSec)));
}

// Moving m_next to the end makes sure no later command runs. The status is what update() and
// runMenuScriptCommand() look at to see the failure.
void MenuScript::fail(const Command& command, const std::string& reason) {
    if (m_err != nullptr) {
        *m_err << m_name << ":" << command.line << ": " << reason << "\n";
        m_err->flush();
    }
    m_exitStatus = 3;
    m_next = m_commands.size();
}

// Called once a frame; false ends the script. Time and clock move first, so events and commands of
// this frame carry its time, and the scan comes before the commands, so changes the game made by
// itself are printed ahead of theirs.
bool MenuScript::update(float dtSec) {
    m_timeSec += dtSec;
    // Keeps the last frame time above zero, as drag and wait divide by it.
    if (dtSec > 0.0f) m_frameSec = dtSec;
    syncClock();
    scanEvents();
    if (m_framesToWait > 0) {
        --m_framesToWait;
        return true;
    }
    while (m_next < m_commands.size()) {
        const Command& command = m_commands[m_next];
        // Second half of a tap, one frame after the touch began. The release is queued and the
        // next command follows in the same frame.
        if (command.verb == "tap" && m_tapPhase == 1) {
            eng::Director::getInstance()->queueTouchEnded(0, m_watched->tapPoint);
            m_tapPhase = 0;
            ++m_next;
            continue;
        }
        // A drag makes one move a frame. With 12 steps begun in frame N, the moves fall in N + 1
        // to N + 12, the release in N + 13, and the next command runs in N + 14.
        if (command.verb == "drag" && m_watched->dragSteps > 0) {
            Watched& drag = *m_watched;
            eng::Director* director = eng::Director::getInstance();
            if (drag.dragStep < drag.dragSteps) {
                ++drag.dragStep;
                // At the last step the part is exactly 1, so the final move lands on the point
                // where the release is queued.
                float part = static_cast<float>(drag.dragStep) / static_cast<float>(drag.dragSteps);
                director->queueTouchMoved(0, drag.tapPoint + drag.dragDelta * part);
                return true;
            }
            director->queueTouchEnded(0, drag.tapPoint + drag.dragDelta);
            drag.dragSteps = 0;
            ++m_next;
            return true;
        }
        // A negative value means that no until is running. The node is looked for before the time
        // is taken off, so one that appears in the last frame still counts, and "until PATH 0"
        // still gets one more look in the next frame.
        if (command.verb == "until" && m_untilLeftSec >= 0.0) {
            if (findNode(command.words[0]) != nullptr) {
                m_untilLeftSec = -1.0;
                ++m_next;
                continue;
            }
            m_untilLeftSec -= dtSec;
            if (m_untilLeftSec < 0.0) {
                fail(command,
                     "no node '" + command.words[0] + "' after " + fixed(command.number, 3) + " s");
                return false;
            }
            return true;
        }
        bool needsFrames = runCommand(command);
        // After fail() the script is over, and m_next already stands at its end.
        if (m_exitStatus != 0) return false;
        // These three go on in later frames and stay the current command; the branches above move
        // m_next when they finish. Any other command is done, even if it has set frames to wait.
        bool pending = (command.verb == "tap" && m_tapPhase == 1) ||
                       (command.verb == "drag" && m_watched->dragSteps > 0) ||
                       (command.verb == "until" && m_untilLeftSec >= 0.0);
        if (!pending) ++m_next;
        // Puts the events a command caused right after its own line, before the next command runs.
        scanEvents();
        if (needsFrames) return true;
    }
    return false;
}

eng::Node* MenuScript::findNode(const std::string& path) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // With no running scene the search starts at null and finds nothing, so callers see the same
    // result as for a missing node.
    return findInTree(scene, splitPath(path));
}

// Runs one command; true when it needs frames to pass before the next.
bool MenuScript::runCommand(const Command& command) {
    const std::vector<std::string>& w = command.words;
    const std::string& verb = command.verb;
    if (verb == "clock") {
        int64_t seconds = static_cast<int64_t>(command.number);
        eng::Clock::setNowSec(command.relative ? eng::Clock::nowSec() + seconds : seconds);
        // Both bases have to move together. Otherwise syncClock() would count on from the old
        // setting and undo this one in the next frame.
        m_clockBaseSec = eng::Clock::nowSec();
        m_clockBaseTimeSec = m_timeSec;
        emitCommand(command);
    } else if (verb == "set") {
        // Printed before the value is written, so the command's line comes ahead of anything the
        // write sets off.
        emitCommand(command);
        const std::string& value = command.rest;
        if (w[1] == "int") {
            // Read as a double and cut to a whole number, matching the check in parse(): "1e3"
            // gives 1000 and "5.9" gives 5.
            UserXmlEncryption::setUserDataIntegerForKey(w[0], static_cast<int>(std::stod(value)));
        } else if (w[1] == "long") {
            UserXmlEncryption::setUserDataLongForKey(w[0], static_cast<int64_t>(std::stod(value)));
        } else if (w[1] == "bool") {
            UserXmlEncryption::setUserDataBoolForKey(w[0], value == "true");
        } else if (w[1] == "double") {
            UserXmlEncryption::setUserDataDoubleForKey(w[0], std::stod(value));
        } else {
            UserXmlEncryption::setUserDataStringForKey(w[0], value);
        }
    } else if (verb == "store") {
        emitCommand(command);
        printStore(w[0]);
    } else if (verb == "switch") {
        emitCommand(command);
        bool on = w[1] == "on";
        if (w[0] == "ads") {
            VersionConfig::getInstance()->setNeedOpenAds(on);
        } else if (w[0] == "online") {
            setOnline(on);
        } else if (w[0] == "goldMine") {
            VersionConfig::getInstance()->setOpenGoldMine(on);
        } else if (w[0] == "darkCave") {
            VersionConfig::getInstance()->setOpenDarkCave(on);
        } else if (w[0] == "arena") {
            VersionConfig::getInstance()->setOpenArena(on);
        } else {
            // parse() lets only the listed names through, so what is left here is challengeBoss.
            VersionConfig::getInstance()->setOpenChallengeBoss(on);
        }
    } else if (verb == "post") {
        emitCommand(command);
        eng::NotificationCenter::getInstance()->postNotification(w[0]);
    } else if (verb == "tap" || verb == "drag") {
        // The node has to be there already: tap and drag do not wait, so a script puts an until
        // before them when the node is still to come.
        eng::Node* node = findNode(w[0]);
        if (node == nullptr) {
            fail(command, "no node '" + w[0] + "' to tap");
            return false;
        }
        eng::Rect box = worldBox(node);
        eng::Vec2 centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        eng::Director* director = eng::Director::getInstance();
        eng::Vec2 origin = director->getVisibleOrigin();
        eng::Size visible = director->getVisibleSize();
        // A touch outside the visible area could not stand for a player's, so the script fails
        // here. The area starts at the visible origin, which need not be 0,0, and its edges count
        // as inside.
        if (centre.x < origin.x || centre.y < origin.y || centre.x > origin.x + visible.width ||
            centre.y > origin.y + visible.height) {
            fail(command, "node '" + w[0] + "' is off the screen");
            return false;
        }
        // Comes after the checks, so a tap or drag that fails leaves no command line, only the
        // error.
        emitCommand(command, ",\"x\":" + fixed(centre.x, 2) + ",\"y\":" + fixed(centre.y, 2));
        m_watched->tapPoint = centre;
        director->queueTouchBegan(0, centre);
        if (verb == "drag") {
            m_watched->dragDelta =
                eng::Vec2(static_cast<float>(std::stod(w[1])), static_cast<float>(std::stod(w[2])));
            // A drag of 0.2 s at 1/60 s a frame makes 12 steps. At least one is needed, since 0
            // steps would mean that no drag is running; a drag of 0 s thus moves the whole way in
            // one frame.
            m_watched->dragSteps =
                std::max(1, static_cast<int>(std::lround(command.number / m_frameSec)));
            m_watched->dragStep = 0;
            return true;
        }
        m_tapPhase = 1;
        return true;
    } else if (verb == "until") {
        emitCommand(command);
        // If the node is already there, the time left stays negative, so update() takes the
        // command as done and goes on in the same frame.
        if (findNode(w[0]) != nullptr) return false;
        m_untilLeftSec = command.number;
        return true;
    } else if (verb == "wait") {
        emitCommand(command);
        double dtSec = m_frameSec;
        // A wait of 0.05 s at 1/60 s gives 3 frames and a count of 2: the next two frames use up
        // the count and the third runs the next command. A wait that rounds to 0 frames does not
        // end the frame.
        int frames = dtSec > 0.0 ? static_cast<int>(std::lround(command.number / dtSec)) : 0;
        // The next command runs in the frame that ends the wait.
        m_framesToWait = std::max(0, frames - 1);
        return frames > 0;
    } else if (verb == "tree") {
        emitCommand(command);
        printTree();
    } else if (verb == "screenshot") {
        emitCommand(command);
        eng::Application* app = eng::Application::getInstance();
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        eng::Image image;
        // Each test needs the ones before it, so their order matters. A screenshot that fails is
        // only reported: the script goes on and the exit status stays as it was.
        if (app == nullptr || app->getRenderer() == nullptr || scene == nullptr ||
            !app->getRenderer()->renderToImage(scene, image) || !image.saveToFile(w[0])) {
            if (m_err != nullptr) {
                *m_err << m_name << ":" << command.line << ": no screenshot written to " << w[0]
                       << "\n";
            }
        }
    }
    return false;
}

void MenuScript::printStore(const std::string& key) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    std::string line = timeField() + ",\"store\":" + HostLog::quote(key);
    // A missing key gives null for both fields, which sets it apart from a key that holds an empty
    // text.
    if (!store->hasKey(key.c_str())) {
        emit(line + ",\"text\":null,\"value\":null}");
        return;
    }
    std::string text = store->getStringForKey(key.c_str(), "");
    // The stored text and its decoded form are printed side by side, so the output shows both what
    // is on disk and what it means.
    emit(line + ",\"text\":" + HostLog::quote(text) +
         ",\"value\":" + HostLog::quote(decoded(text)) + "}");
}

// Walks the scene with its own stack, a parent before its children. A hidden node is dropped
// before its children are pushed, so its whole branch is missing, just as findNode() would not
// find it.
void MenuScript::printTree() {
    std::vector<eng::Node*> stack;
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) stack.push_back(scene);
    while (!stack.empty()) {
        eng::Node* node = stack.back();
        stack.pop_back();
        if (!node->isVisible()) continue;
        const std::vector<eng::Node*>& children = node->getChildren();
        // Pushed from last to first, so that they come off the stack in their own order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        // Comes after the children are pushed: an unnamed node prints nothing, but named nodes
        // below it still do.
        if (node->getName().empty()) continue;
        // x and y are the centre of this box, the same point a tap on the node would use.
        eng::Rect box = worldBox(node);
        std::string line =
            timeField() + ",\"node\":" + HostLog::quote(node->getName()) +
            ",\"path\":" + HostLog::quote(joined(namedChain(node))) + ",\"kind\":\"" +
            kindOf(node) + "\"" + ",\"x\":" + fixed(box.origin.x + box.size.width / 2, 2) +
            ",\"y\":" + fixed(box.origin.y + box.size.height / 2, 2) +
            ",\"w\":" + fixed(box.size.width, 2) + ",\"h\":" + fixed(box.size.height, 2) +
            ",\"scale\":[" + fixed(node->getScaleX(), 3) + "," + fixed(node->getScaleY(), 3) + "]";
        if (auto* label = dynamic_cast<eng::ui::TextBMFont*>(node)) {
            line += ",\"text\":" + HostLog::quote(label->getString());
        } else if (auto* text = dynamic_cast<eng::ui::Text*>(node)) {
            line += ",\"text\":" + HostLog::quote(text->getString());
        } else if (auto* plain = dynamic_cast<eng::Label*>(node)) {
            line += ",\"text\":" + HostLog::quote(plain->getString());
        }
        // A separate test, not part of the chain above, because a node can be a loading bar and
        // also a widget and then gets both fields.
        if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(node)) {
            line += ",\"percent\":" + fixed(bar->getPercent(), 2);
        }
        if (auto* widget = dynamic_cast<eng::ui::Widget*>(node)) {
            line += std::string(",\"enabled\":") + (widget->isEnabled() ? "true" : "false");
        }
        emit(line + treeExtras(node) + "}");
    }
}

// Finds events by comparing the present state with what Watched remembers, and updates that as it
// goes. It runs at the start of a frame and again after a command; something that comes and goes
// between two scans leaves no line, except sounds and requests, which are read from lists.
void MenuScript::scanEvents() {
    if (!m_watched) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    auto& popups = m_watched->popups;
    for (auto it = popups.begin(); it != popups.end();) {
        // Being a child of the running scene is what counts. A popup whose scene has been replaced
        // still has a parent, but is reported as gone, and ahead of the line for the new scene.
        if (it->first->getParent() != nullptr && it->first->getParent() == scene) {
            ++it;
            continue;
        }
        emit(timeField() + ",\"event\":\"layer\",\"name\":" + HostLog::quote(it->second) +
             ",\"shown\":false}");
        it = popups.erase(it);
    }
    if (scene != m_watched->scene && scene != nullptr) {
        m_watched->scene = scene;
        // Toasts and prompts of the old scene need no tracking any more.
        m_watched->seen.clear();
        emit(timeField() + ",\"event\":\"scene\",\"to\":" + sceneName(scene) + "}");
        if (auto* loading = dynamic_cast<LoadingScene*>(scene); loading && loading->isToBattle()) {
            emit(timeField() +
                 ",\"event\":\"loading\",\"copyId\":" + std::to_string(loading->getCopyId()) +
                 ",\"isMineral\":" + boolText(loading->isMineral()) +
                 ",\"isBoss\":" + boolText(loading->isBoss()) + "}");
        }
        if (auto* battle = dynamic_cast<GameScene*>(scene)) {
            emit(timeField() +
                 ",\"event\":\"battle\",\"copyId\":" + std::to_string(battle->getCopyId()) +
                 ",\"isMineral\":" + boolText(battle->isMineral()) + ",\"isArena\":" +
                 boolText(battle->isArena()) + ",\"isBoss\":" + boolText(battle->isBoss()) + "}");
        }
    }
    const std::vector<std::string>& requests = RequestServer::getInstance()->getRequestNames();
    // The count from the last scan is the index of the first new name, which relies on the list
    // only growing.
    for (size_t i = m_watched->requestsSeen; i < requests.size(); ++i) {
        emit(timeField() + ",\"event\":\"request\",\"name\":" + HostLog::quote(requests[i]) + "}");
    }
    m_watched->requestsSeen = requests.size();
    auto& seen = m_watched->seen;
    seen.erase(
        std::remove_if(seen.begin(), seen.end(),
                       [](const eng::RefPtr<eng::Node>& n) { return n->getParent() == nullptr; }),
        seen.end());
    if (scene != nullptr) {
        for (eng::Node* child : scene->getChildren()) {
            // Does not skip the rest of the loop, so a prompt that is also a CommonActionLayer
            // gets both a "layer" and a "prompt" line.
            if (dynamic_cast<CommonActionLayer*>(child) != nullptr &&
                std::none_of(popups.begin(), popups.end(),
                             [child](const auto& p) { return p.first.get() == child; })) {
                popups.emplace_back(child, popupName(child));
                emit(timeField() + ",\"event\":\"layer\",\"name\":" +
                     HostLog::quote(popups.back().second) + ",\"shown\":true}");
            }
            if (std::find(seen.begin(), seen.end(), child) != seen.end()) continue;
            if (auto* toast = dynamic_cast<TipsMessage*>(child)) {
                seen.emplace_back(child);
                emit(timeField() +
                     ",\"event\":\"toast\",\"text\":" + std::to_string(toast->getId()) +
                     ",\"value\":" + std::to_string(toast->getValue()) + "}");
            } else if (auto* prompt = dynamic_cast<HintWindow*>(child)) {
                seen.emplace_back(child);
                emit(timeField() +
                     ",\"event\":\"prompt\",\"kind\":" + std::to_string(prompt->getKind()) +
                     ",\"price\":" + std::to_string(prompt->getPrice()) +
                     ",\"picture\":" + std::to_string(prompt->getPicture()) + "}");
            }
        }
    }
    for (int kind = 1; kind <= kAdKinds; ++kind) {
        bool requested = C_To_Java::isAdsRequested(kind);
        // Only the change from not requested to requested makes an event. The flag is stored on
        // each scan, so an ad asked for again after its flag has dropped is reported again.
        if (requested && !m_watched->adsRequested[kind]) {
            emit(timeField() + ",\"event\":\"ad\",\"kind\":" + std::to_string(kind) + "}");
        }
        m_watched->adsRequested[kind] = requested;
    }
    std::vector<eng::AudioEngine::Event> sounds = eng::AudioEngine::getInstance()->getEvents();
    for (size_t i = m_watched->soundsSeen; i < sounds.size(); ++i) {
        // Other sound events print nothing but still count as seen, since the count below takes in
        // the whole list.
        if (sounds[i].kind != eng::AudioEngine::EventKind::EFFECT_PLAY) continue;
        emit(timeField() + ",\"event\":\"sound\",\"name\":" + HostLog::quote(sounds[i].file) + "}");
    }
    m_watched->soundsSeen = sounds.size();
}

namespace {

// The game's own launch, with the script's turn in every frame once the game has launched.
class MenuScriptApplication : public AppDelegate {
public:
    MenuScriptApplication(MenuScript& script, std::ostream& out, std::ostream& err)
        : m_script(script), m_out(out), m_err(err) {}

    bool applicationDidFinishLaunching() override {
        // start() needs the director and its scheduler, so it runs only after the game's own
        // launch has succeeded; if that fails, the script never gets a turn.
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        m_script.start(m_out, m_err);
        return true;
    }

private:
    // Only a reference: the caller owns the script and has to keep it until this application is
    // gone.
    MenuScript& m_script;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace

// Returns 2 when the script cannot be read or is malformed, with nothing run, 3 when a command
// failed, and otherwise the application's own status.
int runMenuScriptCommand(const CommandLine& line, const std::string& dataDir, std::ostream& out,
                         std::ostream& err) {
    std::ifstream in(line.scriptPath, std::ios::binary);
    if (!in) {
        err << line.scriptPath << ":0: cannot be read\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    MenuScript script;
    std::string error;
    if (!MenuScript::parse(text.str(), line.scriptPath, script, error)) {
        err << error << "\n";
        return 2;
    }
    // Has to come before app.run(), as the leading commands prepare the state the launch reads.
    script.applyBeforeLaunch(out);
    MenuScriptApplication app(script, out, err);
    DesktopHostSetup host(line, dataDir, app);
    eng::ApplicationOptions options;
    options.headless = line.headless;
    options.seconds = line.seconds;
    options.dtSec = line.dtSec;
    options.screenshotPath = line.screenshotPath;
    // Without a given size the options keep their own defaults.
    if (line.windowSizePx) {
        options.widthPx = line.windowSizePx->first;
        options.heightPx = line.windowSizePx->second;
    }
    int status = app.run(options);
    // Called here while app still exists. Locals are destroyed in reverse order, so the script's
    // destructor runs only after the application has gone.
    script.stop();
    out.flush();
    return script.getExitStatus() != 0 ? script.getExitStatus() : status;
}
