#include "engine/core/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// The C library's maths, which every test process has: a real library to open by name.
constexpr const char* kMaths = "libm.so.6";

struct Maths {
    double (*cos)(double);
    double (*hypot)(double, double);
};

TEST(SharedLibraryTest, OpensALibraryAndBindsItsFunctionsByName) {
    std::string error;
    const Maths* maths = LoadedFunctions<Maths>(
        kMaths,
        [](SharedLibrary& library, Maths& api) {
            library.Bind(api.cos, "cos");
            library.Bind(api.hypot, "hypot");
        },
        error);
    ASSERT_NE(maths, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(maths->cos(0.0), 1.0);
    EXPECT_EQ(maths->hypot(3.0, 4.0), 5.0);
}

TEST(SharedLibraryTest, WithNoFileTheLinkedFunctionsServe) {
    std::string error;
    const Maths* maths = LoadedFunctions<Maths>(
        nullptr,
        [](SharedLibrary& library, Maths& api) {
            // The test is built without a file to open, so the macro takes the linked addresses.
            ZINTRA_BIND_FUNCTION(library, api, , cos);
            ZINTRA_BIND_FUNCTION(library, api, , hypot);
        },
        error);
    ASSERT_NE(maths, nullptr) << error;
    EXPECT_EQ(maths->hypot(6.0, 8.0), 10.0);
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsNamedAndGivesNoTable) {
    struct Case {
        const char* file;
        const char* function;
        const char* named;
    };
    const Case cases[] = {
        {"libzintra-no-such-library.so.7", "cos", "libzintra-no-such-library.so.7"},
        {kMaths, "zintra_no_such_function", "no function zintra_no_such_function"},
    };
    for (const Case& c : cases) {
        SharedLibrary library(c.file);
        double (*slot)(double) = &std::cos;
        if (library.ok()) library.Bind(slot, c.function);
        library.Bind(slot, "cos");  // a later success must not hide the first failure
        EXPECT_FALSE(library.ok()) << c.file;
        EXPECT_NE(library.error().find(c.named), std::string::npos) << library.error();
    }

    // Through the table: once failed, every call gives the same reason and no table.
    auto load = [](std::string& error) {
        return LoadedFunctions<Maths>(
            kMaths,
            [](SharedLibrary& library, Maths& api) {
                library.Bind(api.cos, "cos");
                library.Bind(api.hypot, "zintra_no_hypot");
            },
            error);
    };
    for (int call = 0; call < 2; ++call) {
        std::string error;
        EXPECT_EQ(load(error), nullptr);
        EXPECT_NE(error.find("no function zintra_no_hypot"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine
