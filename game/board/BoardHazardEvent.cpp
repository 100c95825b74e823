/*
 * Writes a board hazard event as one line of JSON, with only the members that its kind uses.
 */
#include "game/board/BoardHazardEvent.h"

std::string BoardHazardEvent::toJson() const {
    // Starts with a comma because it always follows the "event" member. Push, gray and redeal
    // leave it out, as they concern no single cell.
    const std::string at = ",\"row\":" + std::to_string(row) + ",\"col\":" + std::to_string(col);
    const char* flag = on ? "true" : "false";
    switch (kind) {
        case Kind::kInfect:
            return "{\"event\":\"infect\"" + at + ",\"from\":" + std::to_string(type) + "}";
        case Kind::kCure:
            return "{\"event\":\"cure\"" + at + ",\"type\":" + std::to_string(type) + "}";
        case Kind::kIce:
            return "{\"event\":\"ice\"" + at + ",\"on\":" + flag + "}";
        case Kind::kWood:
            return "{\"event\":\"wood\"" + at + ",\"on\":" + flag + "}";
        case Kind::kStone:
            return "{\"event\":\"stone\"" + at + "}";
        case Kind::kPush: {
            std::string list;
            for (const std::string& token : out) {
                // The tokens "3" and "5" become "3","5" with a comma before all but the first.
                // They are written unescaped, so they must contain no quotes or backslashes.
                list += (list.empty() ? "\"" : ",\"") + token + "\"";
            }
            return "{\"event\":\"push\",\"out\":[" + list + "]}";
        }
        case Kind::kGray:
            return std::string("{\"event\":\"gray\",\"on\":") + flag + "}";
        case Kind::kRedeal:
            return std::string("{\"event\":\"redeal\",\"full\":") + flag + "}";
    }
    return "{}";
}
