/*
 * Shared base for the record tests: it gives each one a temporary documents folder and an engine
 * with none of the records the getters read. The engine is a single shared instance, so its held
 * records are cleared both before and after a test. Tests then put in just the records a case
 * needs.
 */
#pragma once

#include "Foundation/Paths.h"
#include "Market/DataProvider/DataEngine.h"
#include "Util/ColorConstant.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

// Records read decimals and reference prices from the engine's held records at call time;
// every case starts with none held.
class RecordsTest : public testing::Test {
protected:
    void SetUp() override
    {
        fnd::Paths::setDocumentsFolder(m_documents.path());
        clearHeld();
    }
    void TearDown() override
    {
        clearHeld();
        // The path is taken back while the folder still exists; `m_documents` is destroyed after
        // this.
        fnd::Paths::setDocumentsFolder("");
    }

    static DataEngine& engine() { return DataEngine::Instance(); }
    static const gfx::Color* colour(std::string_view key) { return ColorConstant::Instance().getColorWith(key); }
    static const gfx::Color* gray() { return ColorConstant::grayColor(); }

    // Replaces the held static record and returns the new one for further changes. A reference
    // from an earlier call dangles afterwards. The unit is always 100, and `lastclose` is left for
    // the caller to set.
    static SecurityStatic& holdStatic(int type, int median, int32_t totalequity = 0, int32_t yposition = 0)
    {
        auto s = std::make_unique<SecurityStatic>();
        s->type = type;
        s->median = median;
        s->unit = 100;
        s->totalequity = totalequity;
        s->yposition = yposition;
        engine().securitystaticlist = std::move(s);
        return *engine().securitystaticlist;
    }

private:
    // Covers just these five records; a test that fills another one has to clear it itself.
    static void clearHeld()
    {
        engine().stk_dynamic.reset();
        engine().stk_minute.reset();
        engine().buyselldata.reset();
        engine().reportdata.reset();
        engine().securitystaticlist.reset();
    }

    testing_support::TempDir m_documents;
};
