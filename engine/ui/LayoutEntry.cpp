/*
 * Turns the text of a JSON layout into a tree of LayoutEntry values, checked against constant
 * tables that say which fields a node type takes and of what kind. parseDocument parses the JSON,
 * checks the format version and hands the root to readNode, which looks up the type, converts the
 * fields through readField and calls itself for the children. A malformed node or value fails the
 * whole load with an error, while an unknown field, or a child of unknown type, is logged and left
 * out. The getters then read the finished entry without touching the JSON.
 */
#include "engine/ui/LayoutEntry.h"

#include "engine/base/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>  // std::floor to tell integers from fractions
#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace eng {

namespace {

// The form a field's value must have. The order matters: readField uses the number of the kind as
// an index into its table of expected forms, so a new kind needs a text at the same position
// there.
enum class Kind { BOOL, NUMBER, INTEGER, BYTE, TEXT, PICTURE, COLOR, PAIR, SCALE, CHOICE };

// One permitted field; choices is read only for Kind::CHOICE and lists the accepted words.
struct FieldRule {
    const char* name;
    Kind kind;
    std::initializer_list<const char*> choices = {};
};

// What one node type accepts beyond the common fields; widget adds the touch fields to it.
struct TypeRule {
    const char* type;
    std::initializer_list<FieldRule> fields;
    bool widget;
    // Pictures and texts, which keep their own size, take no "size".
    bool sized = true;
};

// Fields every node may carry.
const FieldRule kCommonFields[] = {
    {"name", Kind::TEXT},       {"tag", Kind::INTEGER},  {"position", Kind::PAIR},
    {"anchor", Kind::PAIR},     {"size", Kind::PAIR},    {"scale", Kind::SCALE},
    {"rotation", Kind::NUMBER}, {"visible", Kind::BOOL}, {"zOrder", Kind::INTEGER},
    {"opacity", Kind::BYTE},    {"color", Kind::COLOR},
};

const FieldRule kTouchFields[] = {{"enabled", Kind::BOOL}, {"touchEnabled", Kind::BOOL}};

// The bools that end an entry are widget, then sized, which is true when left out. "Text" ends in
// true, false: it takes the touch fields but no "size".
const TypeRule kTypes[] = {
    {"Node", {}, false},
    {"Layer", {}, false},
    {"LayerColor", {}, false},
    {"Sprite",
     {{"image", Kind::PICTURE}, {"flipX", Kind::BOOL}, {"flipY", Kind::BOOL}},
     false,
     false},
    {"Particle", {{"file", Kind::TEXT}}, false, false},
    {"Widget", {}, true},
    {"Button",
     {{"normal", Kind::PICTURE},
      {"pressed", Kind::PICTURE},
      {"disabled", Kind::PICTURE},
      {"title", Kind::TEXT},
      {"titleFontSize", Kind::NUMBER},
      {"titleColor", Kind::COLOR},
      {"pressedAction", Kind::BOOL}},
     true},
    {"ImageView", {{"image", Kind::PICTURE}}, true},
    {"Text", {{"text", Kind::TEXT}, {"font", Kind::TEXT}, {"fontSize", Kind::NUMBER}}, true, false},
    {"TextBMFont", {{"font", Kind::TEXT}, {"text", Kind::TEXT}}, true, false},
    {"LoadingBar",
     {{"image", Kind::PICTURE},
      {"percent", Kind::NUMBER},
      {"direction", Kind::CHOICE, {"left", "right"}}},
     true,
     false},
    {"Slider",
     {{"bar", Kind::PICTURE},
      {"progressBar", Kind::PICTURE},
      {"ball", Kind::PICTURE},
      {"ballPressed", Kind::PICTURE},
      {"ballDisabled", Kind::PICTURE},
      {"percent", Kind::INTEGER}},
     true,
     false},
    {"ScrollView",
     {{"direction", Kind::CHOICE, {"vertical", "horizontal", "both"}},
      {"innerSize", Kind::PAIR},
      {"bounce", Kind::BOOL},
      {"inertia", Kind::BOOL}},
     true},
    {"ListView",
     {{"direction", Kind::CHOICE, {"vertical", "horizontal"}},
      {"gravity",
       Kind::CHOICE,
       {"left", "right", "centerHorizontal", "top", "bottom", "centerVertical"}},
      {"itemsMargin", Kind::NUMBER},
      {"bounce", Kind::BOOL},
      {"inertia", Kind::BOOL}},
     true},
    {"PageView", {{"threshold", Kind::NUMBER}}, true},
    {"EditBox",
     {{"image", Kind::PICTURE},
      {"text", Kind::TEXT},
      {"placeholder", Kind::TEXT},
      {"fontSize", Kind::NUMBER},
      {"maxLength", Kind::INTEGER}},
     true},
};

// The rules of one type with its fields by name. Built once: loading a screen looks fields up
// thousands of times, and a scan of the tables compares every name it passes.
struct TypeIndex {
    const TypeRule* rule = nullptr;
    std::unordered_map<std::string_view, const FieldRule*> fields;
};

// Merges the common, own and touch fields of each type into one map. Keys and rule pointers refer
// to the constant tables instead of copying them, so the tables must outlive the index.
std::unordered_map<std::string_view, TypeIndex> buildIndex() {
    std::unordered_map<std::string_view, TypeIndex> index;
    for (const TypeRule& type : kTypes) {
        TypeIndex& entry = index[type.type];
        entry.rule = &type;
        for (const FieldRule& rule : kCommonFields) {
            // For a type without a size of its own choosing the field is simply absent from the
            // map, so a "size" on a Sprite is logged and ignored by readNode instead of failing
            // the load.
            if (std::string_view(rule.name) != "size" || type.sized)
                entry.fields[rule.name] = &rule;
        }
        // Written after the common fields, so a type's own rule would replace a common one of the
        // same name.
        for (const FieldRule& rule : type.fields) entry.fields[rule.name] = &rule;
        if (type.widget) {
            for (const FieldRule& rule : kTouchFields) entry.fields[rule.name] = &rule;
        }
    }
    return index;
}

// The index is built on the first call and not changed afterwards, so the returned pointer stays
// valid for later use. Null means the type is unknown.
const TypeIndex* findType(std::string_view type) {
    static const std::unordered_map<std::string_view, TypeIndex> index = buildIndex();
    auto it = index.find(type);
    return it == index.end() ? nullptr : &it->second;
}

const FieldRule* findField(const TypeIndex& type, std::string_view name) {
    auto it = type.fields.find(name);
    return it == type.fields.end() ? nullptr : it->second;
}

bool isNumberPair(const rapidjson::Value& v) {
    return v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber();
}

// Judges the value, not its spelling: 3.0 passes and 2.5 does not. The limit applies in both
// directions, so a value that passes fits a 32-bit int.
bool isInteger(const rapidjson::Value& v) {
    return v.IsNumber() && std::floor(v.GetDouble()) == v.GetDouble() &&
           std::fabs(v.GetDouble()) <= 2147483647.0;
}

bool isByte(const rapidjson::Value& v) {
    return isInteger(v) && v.GetDouble() >= 0.0 && v.GetDouble() <= 255.0;
}

// Converts one field to its checked value; false with the expected form in error.
bool readField(const FieldRule& rule, const rapidjson::Value& v, LayoutEntry::Value& out,
               std::string& error) {
    // A case that accepts the value stores it and returns; one that refuses it breaks out to the
    // shared error below, leaving out as it was.
    switch (rule.kind) {
        case Kind::BOOL:
            if (!v.IsBool()) break;
            out = v.GetBool();
            return true;
        case Kind::NUMBER:
            if (!v.IsNumber()) break;
            out = v.GetDouble();
            return true;
        case Kind::INTEGER:
            if (!isInteger(v)) break;
            // Integers and bytes are stored as double like plain numbers, so getNumber reads all
            // three kinds.
            out = v.GetDouble();
            return true;
        case Kind::BYTE:
            if (!isByte(v)) break;
            out = v.GetDouble();
            return true;
        case Kind::TEXT:
            if (!v.IsString()) break;
            // Built with the length, so a null character inside the JSON string does not cut the
            // text short.
            out = std::string(v.GetString(), v.GetStringLength());
            return true;
        case Kind::PICTURE: {
            // Exactly one member is allowed, so a picture that gives both "frame" and "file" is
            // refused rather than one of them being picked.
            if (!v.IsObject() || v.MemberCount() != 1) break;
            const auto& member = *v.MemberBegin();
            const std::string key = member.name.GetString();
            if ((key != "frame" && key != "file") || !member.value.IsString() ||
                member.value.GetStringLength() == 0) {
                break;
            }
            out = LayoutPicture{member.value.GetString(), key == "frame"};
            return true;
        }
        case Kind::COLOR:
            if (!v.IsArray() || v.Size() != 3 || !isByte(v[0]) || !isByte(v[1]) || !isByte(v[2])) {
                break;
            }
            // isByte has limited each part to whole numbers from 0 to 255, so the casts lose
            // nothing.
            out = Color3B{static_cast<uint8_t>(v[0].GetDouble()),
                          static_cast<uint8_t>(v[1].GetDouble()),
                          static_cast<uint8_t>(v[2].GetDouble())};
            return true;
        case Kind::PAIR:
            if (!isNumberPair(v)) break;
            out = Vec2(static_cast<float>(v[0].GetDouble()), static_cast<float>(v[1].GetDouble()));
            return true;
        case Kind::SCALE:
            // A single number scales both axes: 2 is stored as (2, 2). Both spellings end up as a
            // Vec2, so getPair reads either.
            if (v.IsNumber()) {
                const auto s = static_cast<float>(v.GetDouble());
                out = Vec2(s, s);
                return true;
            }
            if (!isNumberPair(v)) break;
            out = Vec2(static_cast<float>(v[0].GetDouble()), static_cast<float>(v[1].GetDouble()));
            return true;
        case Kind::CHOICE:
            if (!v.IsString()) break;
            for (const char* choice : rule.choices) {
                if (v.GetString() == std::string(choice)) {
                    out = std::string(choice);
                    return true;
                }
            }
            break;
    }
    // In the order of Kind. BYTE is number 3, so an "opacity" of 300 gives: "opacity" must be an
    // integer from 0 to 255.
    static const char* const kExpected[] = {"a bool",
                                            "a number",
                                            "an integer",
                                            "an integer from 0 to 255",
                                            "a text",
                                            "a picture ({\"frame\": name} or {\"file\": name})",
                                            "[r, g, b]",
                                            "[x, y]",
                                            "a number or [x, y]",
                                            "one of the listed words"};
    error = std::string("\"") + rule.name + "\" must be " + kExpected[static_cast<int>(rule.kind)];
    return false;
}

// path followed by the node's name, when it has one: "root/2 'start'".
std::string withName(std::string path, const rapidjson::Value& v) {
    // The callers build the path before readNode has checked the node, so a value that is no
    // object, or a name that is no text, has to be accepted here and just adds nothing.
    if (v.IsObject()) {
        auto name = v.FindMember("name");
        if (name != v.MemberEnd() && name->value.IsString()) {
            path += std::string(" '") + name->value.GetString() + "'";
        }
    }
    return path;
}

// Layouts nest a handful of levels; a document nested deeper is refused before it can exhaust
// the stack.
constexpr int kMaxDepth = 64;

// Reads one node and its subtree into out. False with error on a malformed node; a node of an
// unknown type sets skipped (and is logged) instead.
bool readNode(const rapidjson::Value& v, const std::string& path, const std::string& source,
              int depth, LayoutEntry& out, bool& skipped, std::string& error) {
    skipped = false;
    // The root is at depth 0, so a node at depth 64 is still read and one at depth 65 fails the
    // load.
    if (depth > kMaxDepth) {
        error = path + ": nodes nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    if (!v.IsObject()) {
        error = path + ": a node must be an object";
        return false;
    }
    auto typeIt = v.FindMember("type");
    if (typeIt == v.MemberEnd() || !typeIt->value.IsString()) {
        error = path + ": \"type\" must be given as a text";
        return false;
    }
    const std::string type(typeIt->value.GetString(), typeIt->value.GetStringLength());
    const TypeIndex* typeRule = findType(type);
    if (typeRule == nullptr) {
        // Returns before the fields and children are looked at, so mistakes inside an unknown node
        // do not fail the load. The result is true because only skipped tells the caller to drop
        // the node.
        log("CSLoader: %s: %s: unknown node type \"%s\", skipped with its children", source.c_str(),
            path.c_str(), type.c_str());
        skipped = true;
        return true;
    }
    out.type = type;
    out.path = path;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        const std::string_view name(it->name.GetString(), it->name.GetStringLength());
        // These two are handled apart from the field rules, and without this line they would be
        // logged as fields that do not apply.
        if (name == "type" || name == "children") continue;
        const FieldRule* rule = findField(*typeRule, name);
        if (rule == nullptr) {
            // The name is printed with its length because a string_view need not end in a null
            // character.
            log("CSLoader: %s: %s: field \"%.*s\" does not apply to %s, ignored", source.c_str(),
                path.c_str(), static_cast<int>(name.size()), name.data(), type.c_str());
            continue;
        }
        LayoutEntry::Value value;
        std::string fieldError;
        // Unlike an unknown field, a known field with a wrong value ends the whole load; the path
        // is put in front so the message tells where.
        if (!readField(*rule, it->value, value, fieldError)) {
            error = path + ": " + fieldError;
            return false;
        }
        // RapidJSON keeps repeated keys as separate members, so when a field is given twice the
        // later value replaces the earlier one.
        out.fields[std::string(name)] = std::move(value);
    }
    auto children = v.FindMember("children");
    if (children == v.MemberEnd()) return true;
    if (!children->value.IsArray()) {
        error = path + ": \"children\" must be an array";
        return false;
    }
    // The path uses the position in the document, not in out.children. If child 1 is skipped,
    // child 2 is still called "root/2" although it is stored at index 1.
    for (rapidjson::SizeType i = 0; i < children->value.Size(); ++i) {
        const rapidjson::Value& childValue = children->value[i];
        LayoutEntry child;
        bool childSkipped = false;
        if (!readNode(childValue, withName(path + "/" + std::to_string(i), childValue), source,
                      depth + 1, child, childSkipped, error)) {
            // The failing child has already set error with its own path, so it is passed up
            // unchanged.
            return false;
        }
        if (!childSkipped) out.children.push_back(std::move(child));
    }
    return true;
}

// Null both when the field was not given and when it holds another type, so a getter of the wrong
// kind gives its fallback or nothing instead of throwing.
template <typename T>
const T* fieldAs(const std::map<std::string, LayoutEntry::Value>& fields, const std::string& name) {
    auto it = fields.find(name);
    if (it == fields.end()) return nullptr;
    return std::get_if<T>(&it->second);
}

}  // namespace

std::optional<LayoutEntry> LayoutEntry::parseDocument(const std::string& text,
                                                      const std::string& source,
                                                      std::string& error) {
    rapidjson::Document doc;
    // Iterative parsing: no recursion, whatever the nesting of the text.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = "not valid JSON (" + std::string(rapidjson::GetParseError_En(doc.GetParseError())) +
                " at byte " + std::to_string(doc.GetErrorOffset()) + ")";
        return std::nullopt;
    }
    if (!doc.IsObject()) {
        error = "the document must be a JSON object";
        return std::nullopt;
    }
    auto version = doc.FindMember("layout");
    // IsInt is false for a number written with a fraction, so 1.0 is refused as well as 2 or "1".
    if (version == doc.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != 1) {
        error = "\"layout\" must be the format version 1";
        return std::nullopt;
    }
    auto root = doc.FindMember("root");
    if (root == doc.MemberEnd()) {
        error = "the document has no \"root\" node";
        return std::nullopt;
    }
    LayoutEntry entry;
    bool skipped = false;
    if (!readNode(root->value, withName("root", root->value), source, 0, entry, skipped, error)) {
        return std::nullopt;
    }
    // For a child an unknown type only drops that node, but without a root there is no tree to
    // return, so here it becomes an error.
    if (skipped) {
        error = "the root node has an unknown type";
        return std::nullopt;
    }
    return entry;
}

bool LayoutEntry::getBool(const std::string& field, bool fallback) const {
    const bool* v = fieldAs<bool>(fields, field);
    return v ? *v : fallback;
}

// Serves plain numbers, integers and bytes; the caller converts to a narrower type where it needs
// one.
double LayoutEntry::getNumber(const std::string& field, double fallback) const {
    const double* v = fieldAs<double>(fields, field);
    return v ? *v : fallback;
}

// Also reads choice fields, which are stored as the matching word from the rule.
std::string LayoutEntry::getText(const std::string& field, const std::string& fallback) const {
    const std::string* v = fieldAs<std::string>(fields, field);
    return v ? *v : fallback;
}

// There is no fallback here or in the two getters below: an empty result lets the caller leave its
// own default in place.
std::optional<LayoutPicture> LayoutEntry::getPicture(const std::string& field) const {
    const LayoutPicture* v = fieldAs<LayoutPicture>(fields, field);
    if (v == nullptr) return std::nullopt;
    return *v;
}

std::optional<Color3B> LayoutEntry::getColor(const std::string& field) const {
    const Color3B* v = fieldAs<Color3B>(fields, field);
    if (v == nullptr) return std::nullopt;
    return *v;
}

// Covers pairs such as "position" and also "scale", whose single-number form was already widened
// to two values.
std::optional<Vec2> LayoutEntry::getPair(const std::string& field) const {
    const Vec2* v = fieldAs<Vec2>(fields, field);
    if (v == nullptr) return std::nullopt;
    return *v;
}

}  // namespace eng
