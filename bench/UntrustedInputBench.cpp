// How long the message thread stands still on the worst input of each kind that a
// reader of outside files meets: a state blob from the host, a preset file to import
// and a knob kit manifest, each at the largest size its reader takes. Every input is
// answered, read or refused; the host is frozen for as long as that takes.
#include "knobs/Kit.h"
#include "processor/PluginProcessor.h"
#include "tests/TestHome.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace
{
constexpr size_t megabyte = 1 << 20;

// head, then up to count units while the whole stays within limit bytes, then tail.
std::string fill (const std::string& head, const std::function<std::string (int)>& unit, const std::string& tail,
                  size_t limit, int count = std::numeric_limits<int>::max())
{
    std::string text = head;
    for (int i = 0; i < count; ++i)
    {
        const auto next = unit (i);
        if (text.size() + next.size() + tail.size() > limit)
            break;
        text += next;
    }
    return text + tail;
}

std::string shortName (int i)
{
    std::string name = "a";
    for (; i > 0; i /= 26)
        name += (char) ('a' + i % 26);
    return name;
}

// The body of a document within limit bytes: the worst of each shape.
struct XmlShape
{
    const char* name;
    std::function<std::string (const std::string&, const std::string&, size_t)> make;
};

std::string nested (int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i)
    {
        open += "<a>";
        close += "</a>";
    }
    return open + close;
}

const XmlShape xmlShapes[] {
    { "ManyAttributes",
      [] (const std::string& head, const std::string& tail, size_t limit)
      {
          return fill (
              head + "<PARAM id=\"threshold\" value=\"-10\"", [] (int i) { return " " + shortName (i) + "=\"0\""; },
              "/>" + tail, limit);
      } },
    { "ManyRepeatedAttributes",
      [] (const std::string& head, const std::string& tail, size_t limit)
      {
          return fill (
              head + "<PARAM id=\"threshold\" value=\"-10\"", [] (int) { return std::string (" a=\"\""); }, "/>" + tail,
              limit);
      } },
    { "ManyElements",
      [] (const std::string& head, const std::string& tail, size_t limit)
      {
          return fill (
              head, [] (int) { return std::string ("<a/>"); }, tail, limit);
      } },
    // The most that a reader takes: 1022 parameter records, each read.
    { "ElementsAtTheLimit",
      [] (const std::string& head, const std::string& tail, size_t limit)
      {
          return fill (
              head, [] (int) { return std::string ("<PARAM id=\"threshold\" value=\"-10\"/>"); }, tail, limit, 1022);
      } },
    // Nearly 4096 attributes, all names new: 16 elements of 255.
    { "AttributesAtTheLimit",
      [] (const std::string& head, const std::string& tail, size_t limit)
      {
          return fill (
              head,
              [] (int element)
              {
                  return fill (
                      "<PARAM id=\"threshold\" value=\"-10\"",
                      [element] (int i) { return " " + shortName (element * 256 + i) + "=\"0\""; }, "/>", megabyte,
                      253);
              },
              tail, limit, 16);
      } },
    { "DeepNesting",
      [] (const std::string& head, const std::string& tail, size_t limit)
      {
          return fill (
              head, [] (int) { return nested (60); }, tail, limit);
      } },
    { "LongNumber",
      [] (const std::string& head, const std::string& tail, size_t limit)
      {
          return fill (
              head + "<PARAM id=\"threshold\" value=\"-", [] (int) { return std::string (64, '1'); }, "\"/>" + tail,
              limit);
      } },
};

// Made by main, inside the framework's lifetime, and ended before the framework shuts down.
KSVVantoryAudioProcessor* processor = nullptr;

juce::MemoryBlock stateBlob (const XmlShape& shape)
{
    // The framework's header: magic, length of the text, then the text and a zero byte.
    const auto text = shape.make ("<PARAMETERS>", "</PARAMETERS>", megabyte - 9);
    juce::MemoryBlock blob;
    const juce::uint32 header[] { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                  juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size()) };
    blob.append (header, sizeof (header));
    blob.append (text.data(), text.size() + 1);
    return blob;
}

void restoreState (benchmark::State& state, const XmlShape& shape)
{
    const auto blob = stateBlob (shape);
    for (auto _ : state)
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
    state.counters["bytes"] = (double) blob.getSize();
}

void importPreset (benchmark::State& state, const XmlShape& shape)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bench.kqpreset");
    const auto text = shape.make ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KQPRESET name=\"Bench\"><LOADED>",
                                  "</LOADED></KQPRESET>\n", megabyte);
    file.replaceWithData (text.data(), text.size());
    bool read = false;
    for (auto _ : state)
        read = processor->presetManager.importPreset (file).applied;
    state.counters["bytes"] = (double) file.getSize();
    state.counters["read"] = read ? 1 : 0;
}

struct JsonShape
{
    const char* name;
    std::function<std::string (size_t)> make;
};

const JsonShape jsonShapes[] {
    { "ManyMembers",
      [] (size_t limit)
      {
          return fill (
              "{\"frames\":8", [] (int i) { return ",\"" + shortName (i) + "\":0"; }, "}", limit);
      } },
    // Objects of 256 members, all names new, as many as fit.
    { "MembersAtTheLimit",
      [] (size_t limit)
      {
          return fill (
              "{\"frames\":8",
              [] (int object)
              {
                  return fill (
                      ",\"" + shortName (object) + "\":{\"a\":0",
                      [object] (int i) { return ",\"" + shortName (object * 256 + i) + "\":0"; }, "}", megabyte, 255);
              },
              "}", limit);
      } },
    { "ManyRepeatedMembers",
      [] (size_t limit)
      {
          return fill (
              "{\"frames\":8", [] (int) { return std::string (",\"a\":0"); }, "}", limit);
      } },
    { "ManyElements",
      [] (size_t limit)
      {
          return fill (
              "{\"frames\":8,\"a\":[0", [] (int) { return std::string (",0"); }, "]}", limit);
      } },
    { "DeepNesting",
      [] (size_t limit)
      {
          const auto deep = std::string (30, '[') + std::string (30, ']');
          return fill (
              "{\"frames\":8,\"a\":[" + deep, [deep] (int) { return "," + deep; }, "]}", limit);
      } },
    { "LongNumber",
      [] (size_t limit)
      {
          return fill (
              "{\"frames\":\"8", [] (int) { return std::string (64, '0'); }, "\"}", limit);
      } },
};

void readKitManifest (benchmark::State& state, const JsonShape& shape)
{
    const auto text = shape.make (ksv::knobs::Kit::maxManifestBytes);
    const auto loader = [&text] (const juce::String& fileName)
    {
        if (fileName == "k.json")
            return ksv::knobs::Kit::Blob { text.data(), (juce::uint64) text.size() };
        return ksv::knobs::Kit::Blob {};
    };
    int frames = 0;
    for (auto _ : state)
        frames = ksv::knobs::Kit::fromLoader ("k", loader).frames;
    state.counters["bytes"] = (double) text.size();
    state.counters["read"] = frames > 0 ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    const vtest::TemporaryHome home; // the processor's presets folder is not the user's
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    for (const auto& shape : xmlShapes)
    {
        benchmark::RegisterBenchmark ((std::string ("BM_RestoreState/") + shape.name).c_str(), restoreState, shape)
            ->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark ((std::string ("BM_ImportPreset/") + shape.name).c_str(), importPreset, shape)
            ->Unit (benchmark::kMillisecond);
    }
    for (const auto& shape : jsonShapes)
        benchmark::RegisterBenchmark ((std::string ("BM_ReadKitManifest/") + shape.name).c_str(), readKitManifest,
                                      shape)
            ->Unit (benchmark::kMillisecond);

    auto created = std::make_unique<KSVVantoryAudioProcessor>();
    processor = created.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    processor = nullptr;
    return 0;
}
