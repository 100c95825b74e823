// artgen: paints the game's generated pictures and sprite sheets from a JSON recipe.
//
//   artgen RECIPE.json OUT_DIR
//
// A recipe lists "pictures" (single PNG files) and "sheets" (atlases: NAME.png + NAME.plist in
// the usual property-list frame form). Each picture or frame is a stack of "layers": shapes
// with a fill, an optional gradient and outline, or centred text. A frame whose name holds a
// printf integer field ("wing%02d.png") with "from"/"to" is a sequence: frame k moves each
// layer marked "animate" by k times "step" (dx, dy, rotation), which makes simple animations.
#include "tools/artgen/Canvas.h"

#include <SDL2/SDL_ttf.h>  // TTF_Quit once the text is painted
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Step {
    float dx = 0, dy = 0, rotation = 0;
};

// A painted picture under its final name; x and y stay 0 until pack gives the frame its place in
// the atlas.
struct Frame {
    std::string name;
    Canvas canvas;
    int x = 0, y = 0;
};

// Font file for the text layers; the build supplies the default, and a recipe's "font" replaces it
// before painting starts.
std::string s_font = GEMWALL_ARTGEN_FONT;
std::string s_recipe;

// Always returns false, so that callers can report and give up in one statement.
bool fail(const std::string& what) {
    std::fprintf(stderr, "artgen: %s: %s\n", s_recipe.c_str(), what.c_str());
    return false;
}

// Reports a fault of the recipe; the program's exit status.
int exitWith(const std::string& what) {
    fail(what);
    return 1;
}

// Reads exactly count numbers into out. An absent key counts as success and leaves the caller's
// defaults; after a false result out may be partly overwritten, so callers must not go on with it.
bool readBox(const rapidjson::Value& v, const char* key, float out[], int count) {
    if (!v.HasMember(key)) return true;
    const auto& a = v[key];
    if (!a.IsArray() || static_cast<int>(a.Size()) != count) return false;
    for (int i = 0; i < count; ++i) {
        if (!a[i].IsNumber()) return false;
        out[i] = a[i].GetFloat();
    }
    return true;
}

// An absent colour is no error: out keeps its default and present tells the difference.
// paintLayers passes shape.gradient as present, so naming "fill2" is what switches the gradient
// on.
bool readColour(const rapidjson::Value& v, const char* key, Canvas::Colour& out, bool& present) {
    present = v.HasMember(key);
    if (!present) return true;
    return v[key].IsString() && Canvas::parseColour(v[key].GetString(), out);
}

// Paints the layers in array order, so later ones cover earlier ones, and stops at the first
// faulty one. k is the frame's index in its sequence, counted from 0.
bool paintLayers(const rapidjson::Value& layers, Canvas& canvas, const Step& step, int k) {
    if (!layers.IsArray()) return fail("\"layers\" must be an array");
    for (const auto& layer : layers.GetArray()) {
        if (!layer.IsObject()) return fail("a layer must be an object");
        // Only layers marked "animate" follow the step of a sequence.
        bool animated =
            layer.HasMember("animate") && layer["animate"].IsBool() && layer["animate"].GetBool();
        // A still layer gets 0 moves; with a dx step of 3, an animated one in frame k = 4 stands
        // 12 pixels to the right.
        int moves = animated ? k : 0;
        float dx = step.dx * moves, dy = step.dy * moves;
        // A layer with "text" is painted as text even if it names a shape too; it follows dx and
        // dy, while rotation applies to shapes alone.
        if (layer.HasMember("text")) {
            if (!layer["text"].IsString()) return fail("\"text\" must be a text");
            float at[2] = {canvas.width() * 0.5f, canvas.height() * 0.5f};
            float fontSize = 24;
            Canvas::Colour colour;
            bool present = false;
            if (!readBox(layer, "at", at, 2)) return fail("\"at\" must be [x, y]");
            if (!readColour(layer, "color", colour, present)) return fail("bad text \"color\"");
            if (layer.HasMember("fontSize")) {
                if (!layer["fontSize"].IsNumber()) return fail("\"fontSize\" must be a number");
                fontSize = layer["fontSize"].GetFloat();
            }
            if (!canvas.paintText(layer["text"].GetString(), s_font, static_cast<int>(fontSize),
                                  colour, at[0] + dx, at[1] + dy)) {
                return fail("cannot draw text with font " + s_font);
            }
            continue;
        }
        Canvas::Shape shape;
        // Without "box" the shape fills the whole canvas.
        float box[4] = {0, 0, static_cast<float>(canvas.width()),
                        static_cast<float>(canvas.height())};
        if (!readBox(layer, "box", box, 4)) return fail("\"box\" must be [x, y, w, h]");
        shape.x = box[0] + dx;
        shape.y = box[1] + dy;
        shape.w = box[2];
        shape.h = box[3];
        if (layer.HasMember("shape")) {
            if (!layer["shape"].IsString()) return fail("\"shape\" must be a text");
            shape.kind = layer["shape"].GetString();
        }
        // From here a number of the wrong type is passed over and the default stays, whereas a
        // wrong "shape" or colour ends the run.
        if (layer.HasMember("radius") && layer["radius"].IsNumber()) {
            shape.radius = layer["radius"].GetFloat();
        }
        if (layer.HasMember("points") && layer["points"].IsInt()) {
            shape.points = std::max(3, layer["points"].GetInt());
        }
        if (layer.HasMember("rotation") && layer["rotation"].IsNumber()) {
            shape.rotationDeg = layer["rotation"].GetFloat();
        }
        shape.rotationDeg += step.rotation * moves;
        if (layer.HasMember("outlineWidth") && layer["outlineWidth"].IsNumber()) {
            shape.outlineWidth = layer["outlineWidth"].GetFloat();
        }
        bool present = false;
        if (!readColour(layer, "fill", shape.fill, present)) return fail("bad \"fill\" colour");
        if (!readColour(layer, "fill2", shape.fill2, shape.gradient)) {
            return fail("bad \"fill2\" colour");
        }
        if (!readColour(layer, "outline", shape.outline, present)) {
            return fail("bad \"outline\" colour");
        }
        canvas.paint(shape);
    }
    return true;
}

// Paints one entry (a picture or a frame, possibly a sequence) into frames.
bool paintEntry(const rapidjson::Value& entry, const char* nameKey, std::vector<Frame>& frames) {
    // HasMember comes first because RapidJSON's operator[] asserts on a missing member, so the
    // order of these tests matters.
    if (!entry.IsObject() || !entry.HasMember(nameKey) || !entry[nameKey].IsString()) {
        return fail(std::string("an entry needs a \"") + nameKey + "\" text");
    }
    // The zeros make a missing "size" fail the range test below, since readBox leaves them alone.
    float size[2] = {0, 0};
    // The upper limit also bounds memory: a canvas holds four floats per pixel, so 4096 by 4096
    // takes 256 MiB.
    if (!readBox(entry, "size", size, 2) || size[0] < 1 || size[1] < 1 || size[0] > 4096 ||
        size[1] > 4096) {
        return fail(std::string(entry[nameKey].GetString()) +
                    ": \"size\" must be [w, h] in 1..4096");
    }
    if (!entry.HasMember("layers")) return fail("an entry needs \"layers\"");
    std::string name = entry[nameKey].GetString();
    // Both stay 0 for a single picture, so the loop below runs once with k = 0 and keeps the name
    // as written.
    int from = 0, to = 0;
    bool sequence = entry.HasMember("from") || entry.HasMember("to");
    if (sequence) {
        // Without a % all frames of the sequence would get the same name.
        if (!entry.HasMember("from") || !entry.HasMember("to") || !entry["from"].IsInt() ||
            !entry["to"].IsInt() || entry["to"].GetInt() < entry["from"].GetInt() ||
            name.find('%') == std::string::npos) {
            return fail(name + ": a sequence needs integer \"from\" <= \"to\" and a % field");
        }
        from = entry["from"].GetInt();
        to = entry["to"].GetInt();
    }
    Step step;
    if (entry.HasMember("step")) {
        const auto& s = entry["step"];
        if (!s.IsObject()) return fail(name + ": \"step\" must be an object");
        if (s.HasMember("dx") && s["dx"].IsNumber()) step.dx = s["dx"].GetFloat();
        if (s.HasMember("dy") && s["dy"].IsNumber()) step.dy = s["dy"].GetFloat();
        if (s.HasMember("rotation") && s["rotation"].IsNumber()) {
            step.rotation = s["rotation"].GetFloat();
        }
    }
    for (int n = from; n <= to; ++n) {
        char buffer[256];
        std::string frameName = name;
        if (sequence) {
            std::snprintf(buffer, sizeof buffer, name.c_str(), n);
            frameName = buffer;
        }
        Frame frame{frameName, Canvas(static_cast<int>(size[0]), static_cast<int>(size[1]))};
        // Counting from the start of the range leaves the first frame unmoved: frames 5 to 7 get k
        // = 0, 1 and 2.
        if (!paintLayers(entry["layers"], frame.canvas, step, n - from)) return false;
        // Moving hands over the large pixel buffer instead of copying it; frame is not used
        // afterwards.
        frames.push_back(std::move(frame));
    }
    return true;
}

// Shelf packing, tallest first, 2 pixels apart; returns the atlas size.
void pack(std::vector<Frame>& frames, int& width, int& height) {
    // Sorting pointers leaves frames itself in recipe order, which the plist then follows. The
    // pointers hold only while frames is not resized.
    std::vector<Frame*> order;
    int widest = 0;
    long area = 0;
    for (auto& f : frames) {
        order.push_back(&f);
        widest = std::max(widest, f.canvas.width() + 2);
        area += static_cast<long>(f.canvas.width() + 2) * (f.canvas.height() + 2);
    }
    // Stable, so frames of equal height keep recipe order. Tallest first means that the first
    // frame of a shelf sets its height.
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        return a->canvas.height() > b->canvas.height();
    });
    // Doubles from 64 until the widest frame fits and a square would hold the area. Two 40 by 40
    // frames need 2 * 42 * 42 = 3528, so 64 is enough; the second does not fit beside the first
    // (84 > 64), starts a shelf at y = 42, and the height becomes 84.
    width = 64;
    while (width < widest || static_cast<long>(width) * width < area) width *= 2;
    int x = 0, y = 0, shelf = 0;
    for (Frame* f : order) {
        // An empty shelf never wraps, since width is at least widest.
        if (x + f->canvas.width() + 2 > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // The frame sits one pixel inside its cell, which leaves a margin at the atlas border too.
        f->x = x + 1;
        f->y = y + 1;
        x += f->canvas.width() + 2;
        shelf = std::max(shelf, f->canvas.height() + 2);
    }
    height = y + shelf;
}

// Packs, paints and saves the atlas first, then writes the plist that names it, so a failed PNG
// leaves no new plist. The frames get their x and y here.
bool writeSheet(const std::filesystem::path& base, std::vector<Frame>& frames) {
    int width = 0, height = 0;
    pack(frames, width, height);
    // pack gives height 0 for an empty list; the canvas keeps one row.
    Canvas atlas(width, std::max(1, height));
    for (const auto& f : frames) atlas.blit(f.canvas, f.x, f.y);
    std::filesystem::create_directories(base.parent_path());
    std::string png = base.string() + ".png";
    if (!atlas.savePng(png)) return fail("cannot write " + png);
    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          << "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const auto& f : frames) {
        // Frames are neither trimmed nor rotated, so the source size equals the frame size and the
        // offset is zero.
        int w = f.canvas.width(), h = f.canvas.height();
        plist << "<key>" << f.name << "</key>\n<dict>\n"
              << "<key>frame</key><string>{{" << f.x << "," << f.y << "},{" << w << "," << h
              << "}}</string>\n"
              << "<key>offset</key><string>{0,0}</string>\n"
              << "<key>rotated</key><false/>\n"
              << "<key>sourceColorRect</key><string>{{0,0},{" << w << "," << h << "}}</string>\n"
              << "<key>sourceSize</key><string>{" << w << "," << h << "}</string>\n</dict>\n";
    }
    // The texture is named without its directory, so PNG and plist belong side by side.
    plist << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
          << "<key>size</key><string>{" << width << "," << height << "}</string>\n"
          << "<key>textureFileName</key><string>" << base.filename().string()
          << ".png</string>\n</dict>\n</dict>\n</plist>\n";
    std::ofstream out(base.string() + ".plist", std::ios::binary);
    out << plist.str();
    return static_cast<bool>(out) || fail("cannot write " + base.string() + ".plist");
}

}  // namespace

// Exit status: 2 for a wrong argument count, 1 for a reported fault, 0 on success. The run stops
// at the first fault, and files written before it remain.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: artgen RECIPE.json OUT_DIR\n");
        return 2;
    }
    // Set before anything can fail, since fail puts it in front of each message.
    s_recipe = argv[1];
    std::filesystem::path outDir = argv[2];
    std::ifstream in(s_recipe, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A stream that did not open is already failed here; an empty file gets this far and is
    // refused by the parser.
    if (!in) return exitWith("cannot read the recipe");
    rapidjson::Document doc;
    // Parse copies the strings it keeps, so the temporary text may go at the end of this
    // statement.
    doc.Parse(text.str().c_str());
    if (doc.HasParseError() || !doc.IsObject()) return exitWith("not a JSON object");
    if (doc.HasMember("font") && doc["font"].IsString()) s_font = doc["font"].GetString();

    if (doc.HasMember("pictures")) {
        if (!doc["pictures"].IsArray()) return exitWith("\"pictures\" must be an array");
        for (const auto& picture : doc["pictures"].GetArray()) {
            std::vector<Frame> frames;
            if (!paintEntry(picture, "file", frames)) return 1;
            for (const auto& f : frames) {
                // The name may contain folders, and a sequence gives several files.
                std::filesystem::path file = outDir / f.name;
                std::filesystem::create_directories(file.parent_path());
                if (!f.canvas.savePng(file.string()))
                    return exitWith("cannot write " + file.string());
            }
        }
    }
    if (doc.HasMember("sheets")) {
        if (!doc["sheets"].IsArray()) return exitWith("\"sheets\" must be an array");
        for (const auto& sheet : doc["sheets"].GetArray()) {
            if (!sheet.IsObject() || !sheet.HasMember("name") || !sheet["name"].IsString() ||
                !sheet.HasMember("frames") || !sheet["frames"].IsArray()) {
                return exitWith("a sheet needs a \"name\" and \"frames\"");
            }
            // The frames are all painted before packing, because pack needs every size to choose
            // width and order.
            std::vector<Frame> frames;
            for (const auto& frame : sheet["frames"].GetArray()) {
                if (!paintEntry(frame, "name", frames)) return 1;
            }
            if (!writeSheet(outDir / sheet["name"].GetString(), frames)) return 1;
        }
    }
    // Ends what the first Canvas::paintText started; the earlier returns leave that to the end of
    // the process.
    TTF_Quit();
    return 0;
}
