// Gives the World's file-backed analytics sinks (JsonLinesAnalytics) the player's current level
// for the "level" of each line. The level is read from a live Profile only; asking never creates
// one (so a line written during shutdown simply has no level). Nothing is owned or kept.
#pragma once

namespace AnalyticsLevel {

// Connects both analytics services of the current World when they are JsonLinesAnalytics.
void Connect();

}  // namespace AnalyticsLevel
