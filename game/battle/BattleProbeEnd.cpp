/*
 * Extends a probe script past the fight itself and prints JSON lines for what surrounds and
 * follows it, such as screens, rewards, toasts, stored values and the move to another scene.
 * parseHeader and parseCommand collect settings and commands, applyBefore puts the settings into
 * the player data and the host methods, and attach ties the object to one battle scene. From then
 * on watch compares that scene with what was last reported and prints the differences, while play
 * carries out a stored command by its id, moving time on through the step callback. Once another
 * scene is running, watch prints one scene line and both it and the store lines stop.
 */
#include "game/battle/BattleProbeEnd.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Widget.h"
#include "game/app/HintWindow.h"
#include "game/app/MainScene.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"
#include "game/battle/GameHelp.h"
#include "game/battle/GameScene.h"
#include "game/battle/LoseLayer.h"
#include "game/battle/OnOver.h"
#include "game/battle/WinLayer.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/host/MobClickCpp.h"
#include "game/online/VersionConfig.h"
#include "game/player/MYBASE64.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/RewardView.h"
#include "game/screens/ShopLayer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>

namespace {

// Bounds the wait for a layer's actions to finish, so a layer whose action never ends cannot hang
// the script.
constexpr float kPopInLimitSec = 2.0f;
// The time the wait loops count for one call of step(); their limits are in game seconds only if
// step() advances the game by the same amount.
constexpr float kStepSec = 1.0f / 60.0f;
// Two seconds longer than the scene's own limit for forcing the end, so the forced end can still
// arrive inside the wait.
constexpr float kEndLimitSec = GameScene::kForceEndSec + 2.0f;

// The screens the probe reports by their node names.
const char* const kNamedLayers[] = {"ReadyGo", "GamePause", "GameRelive"};

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: bytes from 0x80 up would be negative and
            // would wrongly count as control characters.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Tests the shape only: a non-empty length divisible by 4, the base64 alphabet, and '=' in the
// last two places at most. "QQ==" passes, while "Q===" fails because its first '=' is at index 1
// of 4.
bool isBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool padding = c == '=' && i + 2 >= text.size();
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && !padding) {
            return false;
        }
    }
    return true;
}

// A stored value as JSON: a number, true, false or a text.
std::string decodedJson(const std::string& text) {
    const std::string value = isBase64(text) ? MYBASE64::base64_decode(text) : text;
    if (value == "true" || value == "false") return value;
    if (!value.empty()) {
        size_t used = 0;
        // stod throws when no number can be read or the value is out of range; used then stays 0,
        // which cannot match a non-empty value, so the text ends up quoted.
        try {
            (void)std::stod(value, &used);
        } catch (...) {
            used = 0;
        }
        // stod also accepts hexadecimal, "inf" and "nan", none of which is a JSON number; each
        // contains an x or an n, so these letters send the value to quote().
        const bool plain = value.find_first_of("xXnN") == std::string::npos;
        // The whole text must have been read: for "12ab" stod uses 2 of 4 characters, so it is
        // printed as a string.
        if (used == value.size() && plain) return value;
    }
    return quote(value);
}

// Gives the name a node is reported under, by its class first and by its node name after that. An
// empty result tells watch() that the node is not a reported screen.
std::string layerName(eng::Node* node) {
    if (dynamic_cast<WinLayer*>(node) != nullptr) return "WinLayer";
    if (dynamic_cast<LoseLayer*>(node) != nullptr) return "LoseLayer";
    if (dynamic_cast<OnOver*>(node) != nullptr) return "OnOver";
    if (dynamic_cast<GameHelp*>(node) != nullptr) return "GameHelp";
    if (dynamic_cast<HintWindow*>(node) != nullptr) return "HintWindow";
    if (dynamic_cast<ShopLayer*>(node) != nullptr) return "ShopLayer";
    if (dynamic_cast<RewardView*>(node) != nullptr) return "RewardView";
    for (const char* name : kNamedLayers) {
        if (node->getName() == name) return name;
    }
    // The desktop host's stand-in advertisement, by the name it is added under.
    if (node->getName() == "adsStandIn") return "AdsStandInLayer";
    return "";
}

}  // namespace

// Each call of line must open a new JSON object and return the stream: the texts written here
// start at "event" and bring only the closing brace.
BattleProbeEnd::BattleProbeEnd(std::function<std::ostream&()> line) : m_line(std::move(line)) {}

// The write observer holds this object's address, so it has to be removed before the object goes.
BattleProbeEnd::~BattleProbeEnd() {
    detach();
}

// Returns true when the line's first word belongs here, even if the rest is malformed; reason is
// then filled and nothing is stored. False leaves the line to the caller. words must not be empty.
bool BattleProbeEnd::parseHeader(const std::vector<std::string>& words, std::string& reason) {
    const std::string& verb = words.front();
    if (verb == "set") {
        static const char* const kTypes[] = {"int", "long", "bool", "double", "string"};
        if (words.size() != 4 ||
            std::find(std::begin(kTypes), std::end(kTypes), words[2]) == std::end(kTypes)) {
            reason = "'set' takes KEY int|long|bool|double|string VALUE";
            return true;
        }
        // stoll stops at the first character it cannot use, so the count it read is compared with
        // the word's length: "12a" uses 2 of 3 and is refused.
        if (words[2] == "int" || words[2] == "long") {
            size_t used = 0;
            try {
                (void)std::stoll(words[3], &used);
            } catch (...) {
                used = 0;
            }
            if (used != words[3].size()) {
                reason = "'" + words[3] + "' is not a whole number";
                return true;
            }
        }
        m_settings.push_back({words[1], words[2], words[3]});
        return true;
    }
    if (verb == "switch") {
        if (words.size() != 3 || (words[1] != "ads" && words[1] != "online") ||
            (words[2] != "on" && words[2] != "off")) {
            reason = "'switch' takes ads|online on|off";
            return true;
        }
        (words[1] == "ads" ? m_ads : m_online) = words[2];
        return true;
    }
    return false;
}

// Works like parseHeader, and on success sets id to the command's index in m_commands, which
// play() takes later. A malformed command leaves id untouched and stores nothing.
bool BattleProbeEnd::parseCommand(const std::vector<std::string>& words, int& id,
                                  std::string& reason) {
    const std::string& verb = words.front();
    Command command;
    if (verb == "button") {
        if (words.size() != 2) {
            reason = "'button' takes one button name";
            return true;
        }
        command.kind = Command::Kind::kButton;
        command.name = words[1];
    } else if (verb == "end") {
        if (words.size() != 2 || (words[1] != "win" && words[1] != "lose")) {
            reason = "'end' takes win or lose";
            return true;
        }
        command.kind = Command::Kind::kEnd;
        command.name = words[1];
    } else if (verb == "callback") {
        long values[2] = {0, 0};
        // good is tested before each word is read, so a line with the wrong number of words never
        // indexes past its end.
        bool good = words.size() == 3;
        for (int i = 0; good && i < 2; ++i) {
            size_t used = 0;
            try {
                values[i] = std::stol(words[i + 1], &used);
            } catch (...) {
                used = 0;
            }
            good = used == words[i + 1].size() && used > 0;
        }
        if (!good) {
            reason = "'callback' takes KIND SUCCEED (whole numbers)";
            return true;
        }
        command.kind = Command::Kind::kCallback;
        command.numbers[0] = static_cast<int>(values[0]);
        command.numbers[1] = static_cast<int>(values[1]);
    } else {
        return false;
    }
    id = static_cast<int>(m_commands.size());
    m_commands.push_back(command);
    return true;
}

// Settings are written in script order through the typed setters. A switch the script did not give
// is an empty string and leaves the current state alone.
void BattleProbeEnd::applyBefore() {
    for (const Setting& s : m_settings) {
        if (s.type == "int") {
            UserXmlEncryption::setUserDataIntegerForKey(s.key, std::stoi(s.value));
        } else if (s.type == "long") {
            UserXmlEncryption::setUserDataLongForKey(s.key, std::stoll(s.value));
        } else if (s.type == "bool") {
            UserXmlEncryption::setUserDataBoolForKey(s.key, s.value == "true");
        } else if (s.type == "double") {
            UserXmlEncryption::setUserDataDoubleForKey(s.key, std::stod(s.value));
        } else {
            UserXmlEncryption::setUserDataStringForKey(s.key, s.value);
        }
    }
    if (!m_ads.empty()) VersionConfig::getInstance()->setNeedOpenAds(m_ads == "on");
    HostRegistry* registry = HostRegistry::getInstance();
    if (!m_online.empty()) {
        const bool online = m_online == "on";
        // online is captured by value because the handler is called after this function has
        // returned.
        registry->registerMethod(C_To_Java::kMainActivity, "isNetworkConnected", "()Z",
                                 [online](int) { return HostRegistry::Result{online}; });
    }
    // The probe's host takes an advertisement request and answers only through "callback".
    registry->registerMethod(C_To_Java::kAppActivity, "isAddGoogleAds", "(I)V",
                             [](int) { return HostRegistry::Result{}; });
}

// Starts the bonus index at the present end of the event list, so events logged before this battle
// are not reported as its own.
void BattleProbeEnd::attach(GameScene* scene) {
    m_scene = scene;
    m_bonusSeen = umeng::MobClickCpp::getEvents().size();
    eng::UserDefault::setWriteObserver(
        [this](const std::string& key, const std::string& text) { storeLine(key, text); });
}

// Does nothing unless attached, so it can be called again, as the destructor does, without
// clearing an observer set by someone else.
void BattleProbeEnd::detach() {
    if (m_scene == nullptr) return;
    eng::UserDefault::setWriteObserver({});
    m_scene = nullptr;
}

// Called through the observer for writes to the user store.
void BattleProbeEnd::storeLine(const std::string& key, const std::string& text) {
    // From the moment the battle's end is handled (the writes of that very frame included)
    // until a button has left the battle.
    if (m_scene == nullptr || m_over || !m_scene->isEndHandled()) return;
    m_line() << "\"event\":\"store\",\"key\":" << quote(key) << ",\"value\":" << decodedJson(text)
             << "}\n";
}

// Prints one line for a screen that came or went. A screen that came also gets the details of its
// class, then separate lines for a win's rewards or a hint window's prompt.
void BattleProbeEnd::layerLine(eng::Node* node, const std::string& name, bool shown) {
    std::ostream& out = m_line();
    out << "\"event\":\"layer\",\"name\":" << quote(name)
        << ",\"shown\":" << (shown ? "true" : "false");
    if (shown) {
        if (auto* win = dynamic_cast<WinLayer*>(node)) {
            out << ",\"stars\":" << win->getStarNum()
                << ",\"score\":" << static_cast<int>(win->getScore());
        } else if (auto* lose = dynamic_cast<LoseLayer*>(node)) {
            out << ",\"revive\":" << quote(lose->getReviveKind());
        } else if (auto* over = dynamic_cast<OnOver*>(node)) {
            out << ",\"kind\":" << static_cast<int>(over->getKind())
                << ",\"won\":" << (over->isArenaWon() ? "true" : "false");
        }
    }
    // The object is closed before the reward and prompt lines, since each m_line() call begins
    // another one.
    out << "}\n";
    if (!shown) return;
    if (auto* win = dynamic_cast<WinLayer*>(node)) {
        for (const auto& [type, amount] : win->getRewards()) {
            m_line() << "\"event\":\"reward\",\"type\":" << type << ",\"amount\":" << amount
                     << "}\n";
        }
    }
    if (auto* hint = dynamic_cast<HintWindow*>(node)) {
        m_line() << "\"event\":\"prompt\",\"kind\":" << static_cast<int>(hint->getKind())
                 << ",\"price\":" << hint->getPrice() << ",\"picture\":" << hint->getPicture()
                 << "}\n";
    }
}

// Compares the running scene with the remembered state, so a condition that lasts many frames
// gives one line when it changes. The order of the blocks is the order of the lines within a
// frame.
void BattleProbeEnd::watch() {
    if (m_scene == nullptr || m_over) return;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // A null running scene also comes here: both casts give null and it is reported as "other".
    if (running != m_scene) {
        std::ostream& out = m_line();
        if (auto* menu = dynamic_cast<MainScene*>(running)) {
            out << "\"event\":\"scene\",\"to\":\"MainScene\",\"mode\":"
                << static_cast<int>(menu->getLayerMode()) << ",\"value\":" << menu->getValue()
                << "}\n";
        } else if (auto* battle = dynamic_cast<GameScene*>(running)) {
            out << "\"event\":\"scene\",\"to\":\"GameScene\",\"stage\":" << battle->getCopyId()
                << "}\n";
        } else {
            out << "\"event\":\"scene\",\"to\":\"other\"}\n";
        }
        // Set after the single scene line; the checks on m_over then keep watch() and storeLine()
        // from using m_scene again.
        m_over = true;
        return;
    }
    // Reports made before the end are the fight's; those of the end's frame count.
    m_endSeen = m_scene->isEndHandled();
    // Before the end the index simply follows the list. If 3 events exist on the last such frame
    // and 5 on the next, the loop below looks at indexes 3 and 4.
    if (!m_endSeen) m_bonusSeen = umeng::MobClickCpp::getEvents().size();
    // Screens that went, then screens that came (the scene's children, front last).
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->node->getParent() != nullptr) {
            ++it;
            continue;
        }
        layerLine(it->node.get(), it->name, false);
        it = m_shown.erase(it);
    }
    const std::vector<eng::Node*> children = running->getChildren();
    for (eng::Node* child : children) {
        const std::string name = layerName(child);
        if (name.empty()) continue;
        const bool known = std::any_of(m_shown.begin(), m_shown.end(),
                                       [child](const Shown& s) { return s.node.get() == child; });
        if (known) continue;
        // The reference keeps a removed node alive, so its parent can still be read on a later
        // pass and its address cannot be reused by a new node that would then pass for a known
        // one.
        m_shown.push_back({eng::RefPtr<eng::Node>(child), name});
        layerLine(child, name, true);
    }
    for (eng::Node* child : children) {
        auto* toast = dynamic_cast<TipsMessage*>(child);
        if (toast == nullptr) continue;
        const bool known = std::any_of(m_shown.begin(), m_shown.end(),
                                       [child](const Shown& s) { return s.node.get() == child; });
        if (known) continue;
        m_shown.push_back({eng::RefPtr<eng::Node>(child), ""});
        m_line() << "\"event\":\"toast\",\"text\":" << toast->getId()
                 << ",\"value\":" << toast->getValue() << "}\n";
    }
    // Toasts leave without a line.
    m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                 [](const Shown& s) {
                                     return s.name.empty() && s.node->getParent() == nullptr;
                                 }),
                  m_shown.end());
    for (const Shown& s : m_shown) {
        auto* help = dynamic_cast<GameHelp*>(s.node.get());
        // Compared with the last page printed, so a page that stays open gives no further lines.
        if (help == nullptr || help->getPage() == m_helpPage) continue;
        m_helpPage = help->getPage();
        m_line() << "\"event\":\"help\",\"page\":" << m_helpPage << "}\n";
    }
    if (m_paused != m_scene->isGameScenePaused()) {
        m_paused = m_scene->isGameScenePaused();
        m_line() << "\"event\":\"" << (m_paused ? "pause" : "resume") << "\"}\n";
    }
    // The flag is never cleared here, so a revival is reported at most once.
    if (!m_relived && m_scene->isRelived()) {
        m_relived = true;
        m_line() << "\"event\":\"relive\"}\n";
    }
    if (m_endSeen) {
        const auto& events = umeng::MobClickCpp::getEvents();
        for (; m_bonusSeen < events.size(); ++m_bonusSeen) {
            const auto& event = events[m_bonusSeen];
            // Other events are passed over, but the index still moves beyond them.
            if (event.name != "bonus") continue;
            char price[32];
            std::snprintf(price, sizeof price, "%g", event.price);
            m_line() << "\"event\":\"bonus\",\"code\":" << quote(event.text)
                     << ",\"amount\":" << event.amount << ",\"price\":" << price << "}\n";
        }
    }
}

// Presses a button as a player would, with a touch at its centre. It prints pressed false when
// there is no such widget or the one found is hidden; a hidden one ends the search, so layers
// behind it are not tried.
void BattleProbeEnd::pressButton(const std::string& name, const std::function<void()>& step) {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* running = director->getRunningScene();
    eng::ui::Widget* button = nullptr;
    eng::RefPtr<eng::Node> holder;
    if (running != nullptr) {
        // The topmost layer that has a button of that name.
        const std::vector<eng::Node*> children = running->getChildren();
        for (auto it = children.rbegin(); it != children.rend() && button == nullptr; ++it) {
            // A node of that name that is not a widget casts to null, and the search goes on to
            // the next layer behind.
            button = dynamic_cast<eng::ui::Widget*>(ScreenAdaptation::seekNodeByName(*it, name));
            if (button != nullptr) holder = *it;
        }
    }
    auto report = [&](bool pressed) {
        m_line() << "\"event\":\"button\",\"name\":" << quote(name)
                 << ",\"pressed\":" << (pressed ? "true" : "false") << "}\n";
    };
    if (button == nullptr || !button->isVisible()) {
        report(false);
        return;
    }
    // The frames run below may remove the button or its layer, so both are held by reference until
    // the press is done.
    eng::RefPtr<eng::ui::Widget> keep(button);
    // A popup's buttons answer once it has popped in.
    for (float t = 0.0f; t < kPopInLimitSec && holder->getNumberOfRunningActions() > 0;
         t += kStepSec) {
        step();
    }
    // Measured after the wait, because actions still running on the layer could move or scale the
    // button.
    const eng::Size size = button->getContentSize();
    const eng::Vec2 point = button->convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
    // Printed before the touch so that it precedes the lines the press causes. It says that the
    // touch was sent, not that the button reacted.
    report(true);
    director->queueTouchBegan(0, point);
    // Beginning and end of the touch are handled in separate frames, as with a real tap.
    step();
    director->queueTouchEnded(0, point);
    step();
    // A scene the button opened takes over at the start of the next frame.
    step();
}

// id must come from parseCommand() on this same object, because it indexes m_commands directly.
void BattleProbeEnd::play(int id, GameScene* scene, const std::function<void()>& step) {
    const Command& command = m_commands[static_cast<size_t>(id)];
    switch (command.kind) {
        case Command::Kind::kButton:
            pressButton(command.name, step);
            break;
        case Command::Kind::kEnd:
            // Through the scene's own paths: the last wave beaten, or the wall fallen.
            if (command.name == "win") {
                scene->onMonsterOver();
            } else {
                scene->onOver();
            }
            // A busy board hands the end over once it settles (forced after a few seconds).
            step();
            // Stops as soon as the scene has handled its end, or gives up at the limit; an end
            // handled in the step above needs no further frames.
            for (float t = 0.0f; t < kEndLimitSec && !scene->isEndHandled(); t += kStepSec) {
                step();
            }
            break;
        case Command::Kind::kCallback:
            // Answers an advertisement request in the host's place, then runs a frame so that the
            // game can act on the answer.
            GoogleAdsCallback(command.numbers[0], command.numbers[1]);
            step();
            break;
    }
}
