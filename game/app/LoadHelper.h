#pragma once

#include <string>

// Launch-time loading: the resource search paths and the game-data tables.
namespace LoadHelper {

// Appends the game's resource folders to the search paths, in their fixed order.
void loadSearchPathes();
// The base data ("basedata.mpp") and then the text table ("basetext.xml").
void loadData(bool flag);
// Reads name as raw bytes; a ".mpp" file is stored complemented and is turned back first.
void loadBaseData(const std::string& name, bool flag);
void loadBaseText(const std::string& name);
// Builds the map and stage objects from the tables and the player store.
void loadUserData();

// Starts loadData(false) on a loader thread, so that a frame can be drawn meanwhile. Nothing
// may read the game data until finishDataLoad has returned true. Main thread only.
void startDataLoad();
// True once the data started by startDataLoad is in (at once when none was started); with
// wait it blocks until then, without it only looks. Main thread only.
bool finishDataLoad(bool wait);

}  // namespace LoadHelper
