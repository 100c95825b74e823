#include "game/app/GameWorld.h"

#include "game/app/CommonActionLayer.h"
#include "game/app/LoadHelper.h"
#include "game/app/LoadingScene.h"
#include "game/app/MainScene.h"
#include "game/app/SoundManger.h"
#include "game/app/StartLayer.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/OnOver.h"
#include "game/content/DataPool.h"
#include "game/content/SkillManager.h"
#include "game/host/HostRegistry.h"
#include "game/host/MobClickCpp.h"
#include "game/online/RequestServer.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"

void GameWorld::reset() {
    // A launch's data still loading in the background writes into the tables below.
    LoadHelper::finishDataLoad(true);
    // The server client first: its requests may call back into the tables below.
    RequestServer::destroyInstance();
    RequestServer::setListener(nullptr);
    RequestServer::setServerUrl(RequestServer::kDefaultServerUrl);
    VersionConfig::destroyInstance();
    SoundManger::destroyInstance();
    SkillManager::destroyInstance();
    DataPool::destroyInstance();
    HostRegistry::destroyInstance();
    UserDataManager::unloadVipData();
    umeng::MobClickCpp::reset();
    MainScene::releaseHeldPictures();
    LoadingScene::forgetUndecodable();
    CommonActionLayer::setScaleSize(true);
    StartLayer::m_bIsNewDay = false;
    MonsterLayer::resetBossWaveCounter();
    OnOver::setGoldMinerResult(0, 0);
}
