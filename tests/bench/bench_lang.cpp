// Catalog lookups with a large Spanish catalog loaded, catalog parsing and
// text conversion.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/builtin_catalog.h"
#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/translate.h"

namespace {

constexpr int N_ENTRIES = 5000;

std::string english(int i)
{
    return "Program string number " + std::to_string(i) + " of the game";
}

// Spanish active, with the built-in catalog and 5000 more program strings,
// made anew for each benchmark that looks texts up; English and an empty
// table again at its end, so that no benchmark finds another's state.
struct LargeCatalog {
    LargeCatalog()
    {
        Zol_log_sink = nullptr;
        zol_lang_reset();
        zol_lang_set(ZOL_LANG_SPANISH);
        std::string text;
        for (int i = 0; i < N_ENTRIES; i++)
            text += "id: port.b" + std::to_string(i) + "\nen: " + english(i) + "\ntr: Texto n\xC3\xBAmero " +
                    std::to_string(i) + "\n\n";
        zol_lang_parse(text.data(), text.size());
    }
    ~LargeCatalog()
    {
        zol_lang_reset();
        zol_lang_set(ZOL_LANG_ENGLISH);
    }
    // 1 when a text of the catalog comes back in Spanish.
    bool active() const { return std::strncmp(zol_tr(english(37).c_str()), "Texto n", 7) == 0; }
};

void BM_TrFound(benchmark::State &state)
{
    LargeCatalog catalog;
    if (!catalog.active()) {
        state.SkipWithError("the Spanish catalog is not active");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < N_ENTRIES; i += 37)
        keys.push_back(english(i));
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zol_tr(keys[k].c_str()));
        if (++k == keys.size())
            k = 0;
    }
}
BENCHMARK(BM_TrFound);

void BM_TrMissing(benchmark::State &state)
{
    LargeCatalog catalog;
    if (!catalog.active()) {
        state.SkipWithError("the Spanish catalog is not active");
        return;
    }
    const char *text = "A program string that has no translation";
    for (auto _ : state)
        benchmark::DoNotOptimize(zol_tr(text));
}
BENCHMARK(BM_TrMissing);

void BM_ParseBuiltInCatalog(benchmark::State &state)
{
    Zol_log_sink = nullptr;
    for (auto _ : state) {
        zol_lang_reset();
        benchmark::DoNotOptimize(zol_lang_parse(Zol_builtin_catalog, Zol_builtin_catalog_size));
    }
    zol_lang_reset();
    zol_lang_set(ZOL_LANG_ENGLISH);
}
BENCHMARK(BM_ParseBuiltInCatalog);

void BM_ConvertUtf8Line(benchmark::State &state)
{
    std::string line;
    while (line.size() < 200)
        line += "Ma\xC3\xB1"
                "ana ver\xC3\xA1s la \xE2\x80\x9Cpuerta\xE2\x80\x9D del {Name}, \\n";
    char out[ZOL_LANG_TEXT_MAX + 1];
    for (auto _ : state)
        benchmark::DoNotOptimize(zol_lang_convert(out, sizeof out, line.c_str(), 1));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)line.size());
}
BENCHMARK(BM_ConvertUtf8Line);

} // namespace
