#pragma once

namespace vl::pluginCore
{

/** Mix-in base that gives a component its hover animator. Code that holds a component reaches the
    animator by a dynamic cast from the component to this base. */
class GenericComponentAnimator
{
public:
    ComponentMouseAnimator animator;
};

} // namespace vl::pluginCore
