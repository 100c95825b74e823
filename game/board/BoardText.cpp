/*
 * Converts between gems and their short text tokens, with kLetters as the shared table for both
 * directions. parseMarkedToken() strips the hazard marks from the end and leaves the rest to
 * parseToken(); markedToken() builds on token() and appends the marks in the opposite order.
 */
#include "game/board/BoardText.h"

#include "game/board/GemState.h"

namespace {

// The position is the enum value, so the order must follow ELE_TYPE: 'R' at index 4 is ELE_RED.
// The closing null character ends the search in parseToken().
constexpr char kLetters[] = "HBGYROMWSVI";  // index = ELE_TYPE

}  // namespace

// "R*" gives type 4 with the explosive modifier. On failure the outputs may already be partly
// written, so use them only after true.
bool BoardText::parseToken(const std::string& token, bool& empty, ELE_TYPE& type,
                           GemCellModifier& modifier) {
    empty = false;
    modifier = MODIFIER_NONE;
    if (token == ".") {
        empty = true;
        type = ELE_NONE;
        return true;
    }
    if (token.empty() || token.size() > 2) return false;
    int index = -1;
    for (int i = 0; kLetters[i] != '\0'; ++i) {
        if (kLetters[i] == token[0]) index = i;
    }
    if (index < 0) return false;
    type = static_cast<ELE_TYPE>(index);
    if (token.size() == 2) {
        if (token[1] == '*') {
            modifier = MODIFIER_EXPLOSIVE;
        } else if (token[1] == '=') {
            modifier = MODIFIER_ROW_COLUMN;
        } else {
            return false;
        }
    }
    // "H" sits at index 0, which is ELE_NONE, and gets its modifier from the letter alone; "H*" is
    // refused.
    if (type == ELE_NONE) {
        if (modifier != MODIFIER_NONE) return false;  // a hypercube carries no other mark
        modifier = MODIFIER_HYPERCUBE;
    }
    return true;
}

bool BoardText::parseMarkedToken(const std::string& token, bool& empty, ELE_TYPE& type,
                                 GemCellModifier& modifier, bool& virus, bool& ice,
                                 std::string& reason) {
    // Marks come off the back, ice first: "R*!~" loses '~', then '!', and leaves "R*". In the
    // order "R~!" the '~' stays behind and parseToken() refuses it.
    std::string plain = token;
    ice = !plain.empty() && plain.back() == '~';
    if (ice) plain.pop_back();
    virus = !plain.empty() && plain.back() == '!';
    if (virus) plain.pop_back();
    if (!parseToken(plain, empty, type, modifier)) {
        reason = "unknown token '" + token + "'";
        return false;
    }
    // ".~" is refused here, although markedToken() writes it for an iced slot without a gem.
    if (empty && (virus || ice)) {
        reason = "token '" + token + "' marks an empty slot";
        return false;
    }
    if (!empty && (type == ELE_VIRUS || type == ELE_ICE)) {
        reason = std::string("token '") + token + "': write " +
                 (type == ELE_VIRUS ? "'!' after the gem's own letter for a virus"
                                    : "'~' after the gem for ice");
        return false;
    }
    return true;
}

std::string BoardText::markedToken(const GemState* gem, bool ice) {
    if (gem == nullptr) return ice ? ".~" : ".";
    std::string text;
    if (gem->infected) {
        // A temporary gem with the type before the virus lets token() print the real colour and
        // modifier: an infected explosive red gem gives "R*!".
        GemState plain(gem->typeBeforeVirus);
        plain.modifier = gem->modifier;
        text = token(&plain) + "!";
    } else {
        text = token(gem);
    }
    return ice ? text + "~" : text;
}

std::string BoardText::typeLetter(ELE_TYPE type) {
    // The range check must come before the lookup, which would otherwise read outside kLetters.
    if (type < ELE_NONE || type > ELE_ICE) return "?";
    return std::string(1, kLetters[type]);
}

std::string BoardText::token(const GemState* gem) {
    if (gem == nullptr) return ".";
    // The modifier is tested before the type, so a hypercube prints "H" whatever its type field
    // holds.
    if (gem->isHypercube()) return "H";
    std::string text = typeLetter(gem->type);
    if (gem->modifier == MODIFIER_EXPLOSIVE) text += '*';
    if (gem->modifier == MODIFIER_ROW_COLUMN) text += '=';
    return text;
}
