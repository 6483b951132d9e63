#include "knobs/Kit.h"

#include "support/UntrustedXml.h"

#include <cmath>
#include <mutex>

#include <dlfcn.h>
#include <sys/auxv.h>

namespace ksv::knobs
{
namespace
{
const char* const defaultKitName = "ksv_knob_scallop_black_nologo";

// The framework's JSON parser recurses once per nesting level and accumulates integer
// digits, and a number's exponent digits in an int, without an overflow check, so a
// hostile manifest could blow the stack or overflow. After a minus sign it takes the
// next character for a digit whatever it is and goes on reading digits, so a sign must
// be followed by a digit (as JSON has it anyway), or a quoted run of digits would be
// read as a number the checks here never counted. An object of very many members
// would take the parser quadratic time. Such text is no manifest; it reads as
// unparsable, like any other broken file.
bool isSafeToParse (const char* text, size_t size)
{
    if (size > Kit::maxManifestBytes || ! juce::CharPointer_UTF8::isValidString (text, (int) size))
        return false;

    int depth = 0, digitRun = 0;
    int members[Kit::maxManifestDepth + 1] {}; // of each open object by depth; -1 for an array
    char quote = 0;
    bool escaped = false;
    bool exponent = false; // the current run of digits follows an 'e' or 'E'
    bool afterMinus = false;
    char previous = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const auto c = text[i];

        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;

            continue;
        }

        if (afterMinus && ! (c >= '0' && c <= '9'))
            return false;
        afterMinus = c == '-';

        if (c >= '0' && c <= '9')
        {
            if (digitRun == 0)
                exponent = previous == 'e' || previous == 'E' || previous == '+' || previous == '-';
            if (++digitRun > (exponent ? 9 : 18))
                return false;

            previous = c;
            continue;
        }

        digitRun = 0;
        // A sign counts as part of an exponent only right after its 'e'.
        previous = ((c == '+' || c == '-') && previous != 'e' && previous != 'E') ? 0 : c;

        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '{' || c == '[')
        {
            if (++depth > Kit::maxManifestDepth)
                return false;
            if (depth > 0)
                members[depth] = c == '{' ? 0 : -1;
        }
        else if (c == ':' && depth > 0 && members[depth] >= 0)
        {
            if (++members[depth] > Kit::maxManifestMembers)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
    }

    return ! afterMinus;
}

juce::var parseManifest (const Kit::Blob& blob)
{
    if (blob.data == nullptr || blob.size == 0)
        return {};

    const auto* text = static_cast<const char*> (blob.data);
    const auto size = (size_t) blob.size;

    if (! isSafeToParse (text, size))
        return {};

    return juce::JSON::parse (juce::String::fromUTF8 (text, (int) size));
}

// Reads a manifest number clamped to [lo, hi]; whatever the framework would read as
// zero (text that is no number, arrays, objects) still reads as zero, and so does
// text that is no finite number.
int readInt (const juce::var& manifest, const char* key, int lo, int hi)
{
    const auto v = manifest.getProperty (key, 0);

    if (v.isInt() || v.isInt64() || v.isBool())
        return (int) juce::jlimit ((juce::int64) lo, (juce::int64) hi, (juce::int64) v);

    const auto value = v.isDouble() ? (double) v : support::readFiniteNumber (v).value_or (0.0);

    if (std::isnan (value))
        return 0;

    return (int) juce::jlimit ((double) lo, (double) hi, value);
}

float readDegrees (const juce::var& manifest, const char* key, float fallback)
{
    if (! manifest.hasProperty (key))
        return fallback;

    const auto value = support::readFiniteNumber (manifest.getProperty (key, fallback));

    if (! value)
        return fallback;

    return (float) juce::jlimit ((double) -Kit::maxDegrees, (double) Kit::maxDegrees, *value);
}
} // namespace

juce::String keyForFileName (const juce::String& fileName)
{
    return fileName.replaceCharacter ('.', '_').replaceCharacter ('-', '_');
}

juce::String frameIndexText (int index) { return juce::String (index).paddedLeft ('0', 3); }

Kit Kit::fromLoader (const juce::String& name, const Loader& loader)
{
    Kit kit;
    const auto manifest = parseManifest (loader (name + ".json"));

    if (manifest.isObject())
    {
        kit.frames = readInt (manifest, "frames", 0, maxFrames);
        kit.frame_px = readInt (manifest, "frame_px", 0, maxPixels);
        kit.canvas_px = readInt (manifest, "canvas_px", 0, maxPixels);
        kit.display_px = readInt (manifest, "display_px", 0, maxPixels);
        kit.segments = readInt (manifest, "segments", 0, maxSegments);
        kit.start_deg = readDegrees (manifest, "start_deg", -150.0f);
        kit.end_deg = readDegrees (manifest, "end_deg", 150.0f);
    }

    if (kit.frames > 0)
    {
        kit.darkFrames.reserve ((size_t) kit.frames);
        kit.litFrames.reserve ((size_t) kit.frames);
    }

    for (int i = 0; i < kit.frames; ++i)
    {
        const auto index = frameIndexText (i);
        kit.darkFrames.push_back (loader (name + "_dark_" + index + ".png"));
        kit.litFrames.push_back (loader (name + "_lit_" + index + ".png"));
    }

    kit.collarOff = loader (name + "_collar_off.png");
    kit.collarOn = loader (name + "_collar_on.png");
    return kit;
}

Kit Kit::fromBinaryData (const juce::String& name, const ResourceGetter& getter)
{
    return fromLoader (name,
                       [&getter] (const juce::String& fileName)
                       {
                           int size = 0;
                           const auto* data = getter (keyForFileName (fileName).toRawUTF8(), size);
                           return Blob { data, size > 0 ? (juce::uint64) size : 0 };
                       });
}

//==============================================================================
namespace
{
// The file of the module this code runs in. The framework names a program by its
// argv[0], which is a bare name when the shell or a desktop menu found the program
// on PATH, so a program asks the kernel instead; a plug-in module keeps the path that
// its host loaded it by.
juce::File runningModuleFile()
{
    Dl_info module {}, program {};
    const bool inProgram = dladdr (reinterpret_cast<void*> (&runningModuleFile), &module) != 0 &&
                           dladdr (reinterpret_cast<void*> (getauxval (AT_ENTRY)), &program) != 0 &&
                           module.dli_fbase == program.dli_fbase;

    return inProgram ? juce::File ("/proc/self/exe").getLinkedTarget()
                     : juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
} // namespace

Kit::ResourceGetter KitStore::resources (const juce::String& kitName, const juce::File& fallbackFolder)
{
    const auto primary = runningModuleFile()
                             .getParentDirectory()
                             .getParentDirectory()
                             .getChildFile ("Resources")
                             .getChildFile ("kits")
                             .getChildFile (kitName);

    auto folder = primary;

    if (! primary.isDirectory() && fallbackFolder != juce::File())
        folder = fallbackFolder.getChildFile (kitName);

    std::shared_ptr<const NameTable> table = loadFolder (folder);

    return [table] (const char* resourceName, int& size) -> const char*
    {
        const auto found = table->find (juce::String::fromUTF8 (resourceName));

        if (found == table->end())
        {
            size = 0;
            return nullptr;
        }

        // Contents never exceed maxFileBytes, so the count fits an int.
        size = (int) found->second.getSize();
        return static_cast<const char*> (found->second.getData());
    };
}

std::shared_ptr<const KitStore::NameTable> KitStore::loadFolder (const juce::File& folder)
{
    static std::mutex mutex;
    static std::map<juce::String, std::shared_ptr<const NameTable>> folders;

    const std::scoped_lock lock (mutex);
    const auto path = folder.getFullPathName();

    if (const auto found = folders.find (path); found != folders.end())
        return found->second;

    auto table = std::make_shared<NameTable>();

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        auto& contents = (*table)[keyForFileName (file.getFileName())];

        // Two names that give one key: the later file in the listing wins, whole.
        contents.reset();

        // The read is bounded too: a file may grow, or be a device that never ends.
        juce::FileInputStream in (file);

        if (in.openedOk() && in.getTotalLength() <= maxFileBytes)
            in.readIntoMemoryBlock (contents, (ssize_t) maxFileBytes + 1);

        if (contents.getSize() > (size_t) maxFileBytes)
            contents.reset();
    }

    std::shared_ptr<const NameTable> stored = std::move (table);
    folders.emplace (path, stored);
    return stored;
}

//==============================================================================
namespace
{
// Where a vendor's shared add-on files go on this platform: the framework's common
// application data folder, /opt on Linux (the /opt/<provider> of the FHS).
juce::File kitFallbackFolder()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Brindlecote")
        .getChildFile ("KSV Vantory")
        .getChildFile ("Kits");
}
} // namespace

Kit defaultKit()
{
    static const Kit::ResourceGetter getter = KitStore::resources (defaultKitName, kitFallbackFolder());
    return Kit::fromBinaryData (defaultKitName, Kit::ResourceGetter (getter));
}
} // namespace ksv::knobs
