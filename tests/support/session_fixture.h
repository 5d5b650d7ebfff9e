/*
 * Joins the googletest fixture with Dialogue, so tests call its members directly.
 */
#pragma once

#include <gtest/gtest.h>

#include "support/dialogue.h"

namespace vx::testing {

class SessionFixture : public ::testing::Test, public Dialogue {};

}  // namespace vx::testing
