#pragma once

#include <cstddef>

/** Novu's icon shapes as data of the framework's binary path format (non-zero winding). */
namespace NovuIcons
{
extern const unsigned char reverseIconData[];
extern const size_t reverseIconSize;
extern const unsigned char freezeIconData[];
extern const size_t freezeIconSize;
extern const unsigned char productLogoData[];
extern const size_t productLogoSize;
} // namespace NovuIcons
