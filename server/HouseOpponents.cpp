/*
 * Builds the names and arena cards of the house opponents purely from rank and ladder size, so the
 * same input gives the same card.
 */
#include "server/HouseOpponents.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace gwserver {

std::string HouseOpponents::name(int rank) {
    return "Moonbrook Guard " + std::to_string(rank);
}

std::string HouseOpponents::card(int rank, int count) {
    int strength = count - rank;  // 0 at the bottom of the ladder
    // For 20 opponents, rank 1 gets 1 + 19 * 49 / 19 = 50, rank 10 gets 26 and rank 20 gets 1. A
    // ladder of one would divide by zero, so it gets level 1.
    int level = count > 1 ? 1 + strength * 49 / (count - 1) : 1;
    // Rank 6 has place 2, hence fairies 100005..100008.
    int place = 1 + (rank - 1) % 4;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    std::string text = name(rank);
    writer.Key("name");
    writer.String(text.c_str(), rapidjson::SizeType(text.size()));
    writer.Key("level");
    writer.Int(level);
    writer.Key("headId");
    writer.Int(1 + (rank - 1) % 16);
    for (int slot = 1; slot <= 4; ++slot) {
        std::string fairy = "fairy" + std::to_string(slot);
        std::string fairyLv = "fairyLv" + std::to_string(slot);
        writer.Key(fairy.c_str());
        writer.Int(100000 + 4 * (place - 1) + slot);
        writer.Key(fairyLv.c_str());
        writer.Int(level);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace gwserver
