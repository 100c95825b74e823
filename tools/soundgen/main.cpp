// soundgen: synthesises the game's music and sound effects from a JSON recipe and encodes
// them as MP3 files with the lame encoder.
//
//   soundgen RECIPE.json OUT_DIR
//
// Each entry of "sounds" names a file ("hit.mp3"), a wave form ("sine", "square", "triangle",
// "saw" or "noise"), a volume, and its notes: [midi note, beats] pairs played one after
// another at "tempo" beats per minute (default 120). "sweep" bends every note's pitch by that
// factor over the note, for zaps and whooshes. "chord" adds notes this many semitones above.
#include <rapidjson/document.h>

#include <spawn.h>     // posix_spawnp: lame runs without a shell
#include <sys/wait.h>  // waitpid for the encoder

#include <cmath>  // sin and pow for the synthesis
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Samples per second, used for note lengths, the phase step, the attack time and the WAV header
// alike, so pitch and duration stay right if it changes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Sound {
    std::string name;
    std::string wave = "sine";
    double volume = 0.5;
    double tempo = 120;
    // 1.0 leaves the pitch alone; 2.0 glides up an octave by the note's end, 0.5 down one.
    double sweep = 1.0;
    std::vector<int> chord;
    std::vector<std::pair<double, double>> notes;  // midi, beats (midi < 0: a rest)
};

// Only plain file names: a recipe can never make the encoder write elsewhere.
bool isPlainName(const std::string& name) {
    // Needs at least one character before ".mp3", and the size test runs first so that size() - 4
    // cannot wrap below zero.
    if (name.size() < 5 || name.substr(name.size() - 4) != ".mp3") return false;
    for (char c : name.substr(0, name.size() - 4)) {
        // Neither '/' nor '.' gets through, so main can join the name to the output directory. The
        // cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

// Returns one sample for a phase counted in cycles, of which only the fraction matters. Triangle
// runs -1, 0, 1, 0 at t = 0, 0.25, 0.5, 0.75. An unrecognised wave name falls through to the sine.
double oscillator(const std::string& wave, double phase, uint32_t& noise) {
    double t = phase - std::floor(phase);
    if (wave == "square") return t < 0.5 ? 0.6 : -0.6;
    if (wave == "triangle") return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    if (wave == "saw") return 2 * t - 1;
    if (wave == "noise") {
        // Unsigned arithmetic wraps modulo 2^32 by definition. The top 24 bits are then scaled
        // from 0..1 to -1..1; the phase plays no part.
        noise = noise * 1664525u + 1013904223u;
        return static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    }
    return std::sin(2 * kPi * t);
}

// Renders the notes end to end into a buffer of doubles, adding the chord voices on top of each
// other, and converts to 16 bits only once everything is summed.
std::vector<int16_t> synthesise(const Sound& s) {
    std::vector<double> mix;
    // A fixed seed, carried on through all voices and notes, so the same recipe gives the same
    // noise on each run.
    uint32_t noise = 12345;
    for (const auto& [midi, beats] : s.notes) {
        // One beat at tempo 120 is 1 * 60 / 120 * 22050 = 11025 samples; a fraction of a sample is
        // dropped.
        size_t count = static_cast<size_t>(beats * 60.0 / s.tempo * kRate);
        size_t start = mix.size();
        mix.resize(start + count, 0.0);
        // The buffer has already grown by zeros, so skipping the voices leaves a silence of the
        // right length.
        if (midi < 0) continue;
        std::vector<int> voices = {0};
        voices.insert(voices.end(), s.chord.begin(), s.chord.end());
        for (int offset : voices) {
            // Equal temperament around note 69 at 440 Hz: note 81 gives 880, note 57 gives 220.
            double freq = 440.0 * std::pow(2.0, (midi + offset - 69) / 12.0);
            double phase = 0;
            for (size_t i = 0; i < count; ++i) {
                double progress = static_cast<double>(i) / static_cast<double>(count);
                double bent = freq * std::pow(s.sweep, progress);
                // The phase is summed step by step because the frequency changes within the note;
                // multiplying the current frequency by elapsed time would give the wrong pitch
                // during a sweep.
                phase += bent / kRate;
                // A quick attack and a fall to silence by the end of the note.
                double attack = std::min(1.0, static_cast<double>(i) / (0.005 * kRate));
                // The attack rises over about 110 samples (5 ms). Halfway through a longer note
                // the level is 0.5 * 0.85 = 0.425.
                double envelope = attack * (1.0 - progress) * (1.0 - progress * 0.3);
                // Dividing by the number of voices keeps a chord within the range of a single
                // note: with chord [4, 7] each voice counts for a third.
                mix[start + i] += oscillator(s.wave, phase, noise) * envelope / voices.size();
            }
        }
    }
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        // Clamping comes before the conversion, since a volume above 1 could otherwise push values
        // outside int16_t.
        double v = std::max(-1.0, std::min(1.0, mix[i] * s.volume));
        pcm[i] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return pcm;
}

// Copies the value in the machine's own byte order, which matches WAV's little-endian fields on a
// little-endian host. put16 does the same.
void put32(std::ofstream& out, uint32_t v) {
    out.write(reinterpret_cast<const char*>(&v), 4);
}
void put16(std::ofstream& out, uint16_t v) {
    out.write(reinterpret_cast<const char*>(&v), 2);
}

bool writeWav(const std::string& path, const std::vector<int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary);
    uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    // Format 1 is plain PCM, and the next 1 is the channel count. The later 2s are the bytes per
    // mono 16-bit sample.
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    // A failed open or write leaves the stream in a failed state, so this one test covers all the
    // steps above.
    return static_cast<bool>(out);
}

bool encode(const std::string& wav, const std::string& mp3) {
    std::vector<std::string> args = {"lame", "--quiet", "-b", "64", wav, mp3};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and outlive
    // the spawn call. The list has to end in a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // Success needs a normal exit with status 0; an encoder killed by a signal counts as a
    // failure.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool readSound(const rapidjson::Value& v, Sound& s, std::string& error) {
    if (!v.IsObject() || !v.HasMember("name") || !v["name"].IsString()) {
        error = "an entry needs a \"name\"";
        return false;
    }
    s.name = v["name"].GetString();
    if (!isPlainName(s.name)) {
        error = s.name + ": a name is letters, digits and '_' followed by .mp3";
        return false;
    }
    // Optional members of the wrong type are passed over and keep the default from Sound; only the
    // name, the notes and the tempo's sign can fail an entry.
    if (v.HasMember("wave") && v["wave"].IsString()) s.wave = v["wave"].GetString();
    if (v.HasMember("volume") && v["volume"].IsNumber()) s.volume = v["volume"].GetDouble();
    if (v.HasMember("tempo") && v["tempo"].IsNumber()) s.tempo = v["tempo"].GetDouble();
    if (v.HasMember("sweep") && v["sweep"].IsNumber()) s.sweep = v["sweep"].GetDouble();
    if (v.HasMember("chord") && v["chord"].IsArray()) {
        for (const auto& c : v["chord"].GetArray()) {
            if (c.IsInt()) s.chord.push_back(c.GetInt());
        }
    }
    // The tempo is a divisor in synthesise, hence the check here after it has been read.
    if (!v.HasMember("notes") || !v["notes"].IsArray() || s.tempo <= 0) {
        error = s.name + ": needs \"notes\" and a positive tempo";
        return false;
    }
    for (const auto& n : v["notes"].GetArray()) {
        if (!n.IsArray() || n.Size() != 2 || !n[0].IsNumber() || !n[1].IsNumber() ||
            n[1].GetDouble() <= 0 || n[1].GetDouble() > 64) {
            error = s.name + ": a note is [midi, beats] with 0 < beats <= 64";
            return false;
        }
        // The midi number stays a double, so 69.5 is a valid pitch between two semitones.
        s.notes.emplace_back(n[0].GetDouble(), n[1].GetDouble());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen RECIPE.json OUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    // The order matters: HasMember may be asked only of an object, and doc["sounds"] only when the
    // member exists.
    if (!in || doc.HasParseError() || !doc.IsObject() || !doc.HasMember("sounds") ||
        !doc["sounds"].IsArray()) {
        std::fprintf(stderr, "soundgen: %s: not a recipe with a \"sounds\" array\n", argv[1]);
        return 1;
    }
    std::filesystem::path outDir = argv[2];
    std::filesystem::create_directories(outDir);
    // Work stops at the first bad entry; MP3 files made from earlier entries stay in place.
    for (const auto& entry : doc["sounds"].GetArray()) {
        Sound sound;
        std::string error;
        if (!readSound(entry, sound, error)) {
            std::fprintf(stderr, "soundgen: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        std::string mp3 = (outDir / sound.name).string();
        std::string wav = mp3 + ".wav";
        // writeWav closes its file on return, so lame reads a finished WAV. The temporary file is
        // removed on success and on failure.
        if (!writeWav(wav, synthesise(sound)) || !encode(wav, mp3)) {
            std::fprintf(stderr, "soundgen: cannot make %s (is lame installed?)\n", mp3.c_str());
            std::filesystem::remove(wav);
            return 1;
        }
        std::filesystem::remove(wav);
    }
    return 0;
}
