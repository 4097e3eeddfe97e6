#pragma once

namespace vl::pluginCore::identity
{

constexpr const char* pluginName = "Novu";
constexpr const char* companyName = "Velmor";
constexpr const char* version = "1.0.4";
constexpr const char* buildDate = "Mar 26 2023";

} // namespace vl::pluginCore::identity
