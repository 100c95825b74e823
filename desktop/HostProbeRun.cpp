/*
 * Runs the probe's parsed commands against the bridge and the running scene, and turns what
 * happens into JSON lines on one stream. start() hooks the host methods, the store and the
 * notifications; update() then has one turn a frame, scanning the scene first and running commands
 * until one needs frames to pass. Events come in two ways: from observers at the moment they fire,
 * and from scan(), which compares the scene's children with those it remembers. Waits share one
 * frame counter, while a button press keeps its own phase between frames. stop() unhooks the
 * observers and drops the watched nodes, so commands must not run after it.
 */
#include "desktop/AdsStandInLayer.h"
#include "desktop/DesktopHost.h"
#include "desktop/HostLog.h"
#include "desktop/HostProbe.h"
#include "desktop/SystemAlertLayer.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Widget.h"
#include "game/app/HintWindow.h"
#include "game/app/ScreenAdaptation.h"
#include "game/app/TipsMessage.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/host/MakeGray.h"
#include "game/host/MyInputBox.h"
#include "game/online/VersionConfig.h"
#include "game/player/MYBASE64.h"
#include "game/player/UserXmlEncryption.h"
#include "game/screens/ShopLayer.h"

#include <algorithm>
#include <cmath>  // std::lround: the frames a wait covers
#include <ostream>

namespace {

// The notifications the bridge and the prompt window post.
constexpr const char* kPostedNames[] = {"AdCountDownDark", "AdGoldReward", "AdGetDiamond",
                                        "CleanChallengeBossTime", "topDataRefreshGoldAndDiamond"};
// Frames a button waits at most for its popup to finish popping in.
constexpr int kPopInFrames = 180;

// Judges by form alone: a length that is a multiple of four, the Base64 alphabet, and '=' only in
// the last two places. In "MTI=" the '=' is at i = 3, and 3 + 2 >= 4, so it counts as padding;
// "12345" fails on its length.
bool isBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool padding = c == '=' && i + 2 >= text.size();
        // The cast matters because std::isalnum is undefined for a negative char, which a UTF-8
        // byte can be.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && !padding) {
            return false;
        }
    }
    return true;
}

// The value a stored text holds: the store keeps the game's values Base64-encoded.
std::string decodedValue(const std::string& text) {
    // Text that does not have the Base64 form is reported as it is.
    return isBase64(text) ? MYBASE64::base64_decode(text) : text;
}

}  // namespace

// The nodes are held by reference so that a layer taken out of the scene can still be asked for
// its parent and its kind on the next scan. The address of this object is also the key under which
// the notification observers are registered.
struct HostProbe::Watched {
    std::vector<eng::RefPtr<HintWindow>> prompts;
    std::vector<eng::RefPtr<eng::Node>> seen;  // shops and toasts already reported
    eng::RefPtr<MyInputBox> box;
    eng::RefPtr<eng::Node> buttonHolder;
    eng::RefPtr<eng::ui::Widget> button;
    // Set when the press is queued and used again for the release, so both land on the same point
    // even if the layer has moved.
    eng::Vec2 buttonPoint;
};

// Nothing is hooked yet. The log gets the same stream as emit(), so its lines and the events stay
// in one sequence.
HostProbe::HostProbe(std::vector<Command> commands, DesktopHost& host, std::ostream& out)
    : m_commands(std::move(commands)),
      m_host(host),
      m_out(out),
      m_log(std::make_unique<HostLog>(out)),
      m_watched(std::make_unique<Watched>()) {}

// The store and notification observers capture this object, so they have to go before its members
// do. A second stop() returns at once.
HostProbe::~HostProbe() {
    stop();
}

void HostProbe::emit(const std::string& json) {
    m_out << json << "\n";
    // Flushed line by line, so a reader on the other end sees each event when it happens.
    m_out.flush();
}

void HostProbe::start(std::function<void()> exitGame) {
    HostRegistry* registry = HostRegistry::getInstance();
    DesktopHost::Services services;
    services.exit = std::move(exitGame);
    services.showAds = [](int kind) { AdsStandInLayer::show(kind); };
    services.alert = [this](const std::string& title, const std::string& message) {
        m_log->alert(title, message);
        SystemAlertLayer::show(title, message);
    };
    // The alert service captures this probe, as the method registered next does, so the probe has
    // to outlive the bridge calls that may reach them.
    m_host.registerMethods(*registry, services);
    // Reads m_onlineMode at each call, so "switch online" works without registering again. Any
    // mode other than "on" or "off", such as the initial "probe", passes the question on to the
    // desktop host.
    registry->registerMethod(C_To_Java::kMainActivity, "isNetworkConnected", "()Z", [this](int) {
        if (m_onlineMode == "on") return HostRegistry::Result{true};
        if (m_onlineMode == "off") return HostRegistry::Result{false};
        return HostRegistry::Result{m_host.isNetworkConnected()};
    });
    m_log->attach();
    eng::UserDefault::setWriteObserver([this](const std::string& key, const std::string& text) {
        emit("{\"event\":\"store\",\"key\":" + HostLog::quote(key) +
             ",\"value\":" + HostLog::quote(decodedValue(text)) + "}");
    });
    // The lambda copies the pointer, which refers to a string literal and so stays valid after the
    // loop. All the observers share one key, which lets stop() remove them in one call.
    for (const char* name : kPostedNames) {
        eng::NotificationCenter::getInstance()->addObserver(
            m_watched.get(),
            [this, name](eng::Ref*) {
                emit(std::string("{\"event\":\"posted\",\"name\":") + HostLog::quote(name) + "}");
            },
            name);
    }
}

// m_watched doubles as the mark that stop() has not run yet. It must be reset last, because its
// address is needed to remove the observers.
void HostProbe::stop() {
    if (!m_watched) return;
    m_log->detach();
    eng::UserDefault::setWriteObserver({});
    if (eng::NotificationCenter* center = eng::NotificationCenter::getInstance()) {
        center->removeAllObservers(m_watched.get());
    }
    m_watched.reset();
}

// Reports closed prompts before new ones, so when one prompt replaces another between two scans,
// "closed" comes before "prompt".
void HostProbe::scan() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr || !m_watched) return;
    auto& prompts = m_watched->prompts;
    for (auto it = prompts.begin(); it != prompts.end();) {
        if ((*it)->getParent() != nullptr) {
            ++it;
            continue;
        }
        emit("{\"event\":\"closed\",\"kind\":" + std::to_string((*it)->getKind()) + "}");
        it = prompts.erase(it);
    }
    auto& seen = m_watched->seen;
    // Shops and toasts that have left are forgotten without an event; the same node added again
    // would be reported anew.
    seen.erase(
        std::remove_if(seen.begin(), seen.end(),
                       [](const eng::RefPtr<eng::Node>& n) { return n->getParent() == nullptr; }),
        seen.end());
    // A copy of the list, so the loop does not depend on the scene's own list staying unchanged.
    const std::vector<eng::Node*> children = scene->getChildren();
    for (eng::Node* child : children) {
        if (auto* prompt = dynamic_cast<HintWindow*>(child)) {
            // Prompts have a list of their own because their closing is reported too, which needs
            // the kind after they have left the scene.
            if (std::find(prompts.begin(), prompts.end(), prompt) != prompts.end()) continue;
            prompts.emplace_back(prompt);
            emit("{\"event\":\"prompt\",\"kind\":" + std::to_string(prompt->getKind()) +
                 ",\"price\":" + std::to_string(prompt->getPrice()) +
                 ",\"picture\":" + std::to_string(prompt->getPicture()) + "}");
            continue;
        }
        if (std::find(seen.begin(), seen.end(), child) != seen.end()) continue;
        if (auto* shop = dynamic_cast<ShopLayer*>(child)) {
            seen.emplace_back(child);
            emit("{\"event\":\"shop\",\"page\":" + std::to_string(shop->getItem()) + "}");
        } else if (auto* toast = dynamic_cast<TipsMessage*>(child)) {
            seen.emplace_back(child);
            emit("{\"event\":\"toast\",\"text\":" + std::to_string(toast->getId()) +
                 ",\"value\":" + std::to_string(toast->getValue()) + "}");
        }
    }
}

// True means the frame is used up, false that the script is done. After a wait of 3 frames, the
// next three calls count 3, 2, 1 down to 0 and return, and the following command runs in the
// fourth.
bool HostProbe::update(float) {
    scan();
    while (m_next < m_commands.size()) {
        if (m_framesToWait > 0) {
            --m_framesToWait;
            return true;
        }
        const Command& command = m_commands[m_next];
        if (command.verb == "button") {
            // m_next stays on the button command until stepButton() returns false; the next
            // command then runs in the same frame.
            if (stepButton(command)) return true;
            ++m_next;
            continue;
        }
        ++m_next;
        const bool needsFrames = runCommand(command);
        // Scanned at once, so a layer the command opened is reported before the next command can
        // print anything.
        scan();
        if (needsFrames) return true;
    }
    // Reached when the last command was a wait: the loop is no longer entered, but its frames
    // still have to pass.
    if (m_framesToWait > 0) {
        --m_framesToWait;
        return true;
    }
    return false;
}

// Returns true when frames must pass before the next command. Words and numbers are used without a
// check, so parse() has to have settled their count and form; std::stoi, for one, throws on text
// that is no number.
bool HostProbe::runCommand(const Command& command) {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    const std::vector<std::string>& w = command.words;
    if (command.verb == "switch") {
        if (w[0] == "online") {
            m_onlineMode = w[1];
        } else {
            VersionConfig::getInstance()->setNeedOpenAds(w[1] == "on");
        }
    } else if (command.verb == "set") {
        const std::string& value = command.rest;
        if (w[1] == "int") {
            UserXmlEncryption::setUserDataIntegerForKey(w[0], std::stoi(value));
        } else if (w[1] == "long") {
            UserXmlEncryption::setUserDataLongForKey(w[0], std::stoll(value));
        } else if (w[1] == "bool") {
            UserXmlEncryption::setUserDataBoolForKey(w[0], value == "true");
        } else if (w[1] == "double") {
            UserXmlEncryption::setUserDataDoubleForKey(w[0], std::stod(value));
        } else {
            UserXmlEncryption::setUserDataStringForKey(w[0], value);
        }
    } else if (command.verb == "prompt") {
        const std::vector<int>& n = command.numbers;
        // The script's order differs from that of create(): the first number is the count-down
        // type, which goes second. The fourth goes to create() and is also the z-order in the
        // scene.
        HintWindow* prompt =
            HintWindow::create(n[1], static_cast<HintWindow::CountDownType>(n[0]), n[2], n[3]);
        if (prompt != nullptr && scene != nullptr) scene->addChild(prompt, n[3]);
    } else if (command.verb == "callback") {
        GoogleAdsCallback(command.numbers[0], command.numbers[1]);
    } else if (command.verb == "call") {
        runCall(command);
    } else if (command.verb == "input") {
        // The box of an earlier input command goes first, so two of them never stand in the scene
        // together.
        if (m_watched->box) m_watched->box->removeFromParent();
        const bool name = w[0] == "name";
        m_watched->box = MyInputBox::create(eng::Size(230, 30), "", name ? 21 : 0);
        if (!m_watched->box || scene == nullptr) return false;
        if (!name) m_watched->box->setIsStoreUserName(false);
        m_watched->box->setPosition(eng::Vec2(365, 305));
        scene->addChild(m_watched->box.get(), 5);
        m_watched->box->openKeyboard();
        // Text and Enter are only queued here and need a frame to arrive. Returning true ends this
        // frame and the count of 1 uses up the next, so the following command runs two frames
        // later. With no text, Enter alone is sent.
        if (!command.rest.empty()) director->queueTextInput(command.rest);
        director->queueKeyPressed(eng::KeyCode::KEY_ENTER);
        director->queueKeyReleased(eng::KeyCode::KEY_ENTER);
        m_framesToWait = 1;
        return true;
    } else if (command.verb == "gray") {
        eng::RefPtr<eng::Sprite> grey(MakeGray::createSprite(w[0]));
        if (!grey) {
            emit("{\"event\":\"gray\",\"frame\":" + HostLog::quote(w[0]) + ",\"missing\":true}");
        } else {
            eng::Size size = grey->getContentSize();
            emit("{\"event\":\"gray\",\"frame\":" + HostLog::quote(w[0]) +
                 ",\"width\":" + std::to_string(static_cast<int>(size.width)) +
                 ",\"height\":" + std::to_string(static_cast<int>(size.height)) + "}");
            // Shown on the screen, one under the other, so that a window or a screenshot
            // shows them.
            if (scene != nullptr) {
                eng::Size visible = director->getVisibleSize();
                // The counter goes up before it is used: the first copy is centred 100 below the
                // top edge, the second 200.
                grey->setPosition(visible.width * 0.5f, visible.height - 100.0f * ++m_grayCount);
                scene->addChild(grey.get(), 1, "grayCopy");
            }
        }
    } else if (command.verb == "alert") {
        // "Title|Text" gives "Title" and "Text"; later bars stay in the message. Without a bar,
        // npos + 1 wraps to 0 and both parts are the whole text.
        const size_t bar = command.rest.find('|');
        C_To_Java::showSystemAlert(command.rest.substr(0, bar), command.rest.substr(bar + 1));
    } else if (command.verb == "wait") {
        // Counts 60 frames to the second: 0.5 s gives 30. A wait that rounds to 0, such as 0.005
        // s, lets the next command run in the same frame.
        m_framesToWait = static_cast<int>(std::lround(command.seconds * 60.0));
        return m_framesToWait > 0;
    }
    return false;
}

// The results are dropped, since the call itself is what the command is for. A word that matches
// no branch does nothing.
void HostProbe::runCall(const Command& command) {
    const std::string& op = command.words[0];
    if (op == "exitGame") {
        C_To_Java::exitGame();
    } else if (op == "getUserUUID") {
        C_To_Java::getUserUUID();
    } else if (op == "getIsConnectNet") {
        C_To_Java::getIsConnectNet();
    } else if (op == "getModelVersion") {
        C_To_Java::getModelVersion();
    } else if (op == "getModel") {
        C_To_Java::getModel();
    } else if (op == "getFacturer") {
        C_To_Java::getFacturer();
    } else if (op == "getImei") {
        C_To_Java::getImei();
    } else if (op == "getImsi") {
        C_To_Java::getImsi();
    } else if (op == "getMyPackageName") {
        C_To_Java::getMyPackageName();
    } else if (op == "getMyBuildVersion") {
        C_To_Java::getMyBuildVersion();
    } else if (op == "getGoogleAds") {
        C_To_Java::getGoogleAds(static_cast<C_To_Java::GoogleAdsReward>(command.numbers[0]));
    }
}

// A button press takes frames: find the button of the topmost layer that has one, let that
// layer finish popping in, press, then release one frame later.
bool HostProbe::stepButton(const Command& command) {
    eng::Director* director = eng::Director::getInstance();
    Watched& watched = *m_watched;
    const std::string& name = command.words[0];
    auto report = [&](bool pressed) {
        emit("{\"event\":\"button\",\"name\":" + HostLog::quote(name) +
             ",\"pressed\":" + (pressed ? "true" : "false") + "}");
    };
    // Phases 1 and 2 return true to let a frame pass; phase 3 falls to the default branch, which
    // clears up and returns false. With the press in frame N, the release is queued in N + 1 and
    // the next command runs in N + 2.
    switch (m_buttonPhase) {
        case 0: {
            eng::Scene* scene = director->getRunningScene();
            if (scene == nullptr) return false;
            const std::vector<eng::Node*> children = scene->getChildren();
            // Goes from the last child to the first. A node that has the name but is no widget is
            // passed over and the search moves on to the next layer.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                auto* widget =
                    dynamic_cast<eng::ui::Widget*>(ScreenAdaptation::seekNodeByName(*it, name));
                if (widget == nullptr) continue;
                watched.buttonHolder = *it;
                watched.button = widget;
                break;
            }
            if (!watched.button) {
                report(false);
                return false;
            }
            m_buttonPhase = 1;
            m_buttonFrames = 0;
            // Goes straight on to phase 1, so a layer with no running action is pressed in this
            // same frame.
            return stepButton(command);
        }
        case 1: {
            // The limit keeps a layer with an endless action from blocking the script: 179 checks
            // wait, and the 180th presses anyway.
            if (watched.buttonHolder->getNumberOfRunningActions() > 0 &&
                ++m_buttonFrames < kPopInFrames) {
                return true;
            }
            eng::Size size = watched.button->getContentSize();
            watched.buttonPoint = watched.button->convertToWorldSpace(
                eng::Vec2(size.width * 0.5f, size.height * 0.5f));
            director->queueTouchBegan(0, watched.buttonPoint);
            m_buttonPhase = 2;
            return true;
        }
        case 2:
            // Read before the release is queued, while the touch is still down; it tells whether
            // the button really took the press.
            report(watched.button->isHighlighted());
            director->queueTouchEnded(0, watched.buttonPoint);
            m_buttonPhase = 3;
            return true;
        default:
            // Dropping the button matters for the next command, since phase 0 takes a set button
            // to mean that its own search found one.
            m_buttonPhase = 0;
            watched.button.reset();
            watched.buttonHolder.reset();
            return false;
    }
}
