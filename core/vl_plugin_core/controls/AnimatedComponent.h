#pragma once

namespace vl::pluginCore
{

/** A component of class T that carries a hover animator. The animator is not attached by itself:
    the owner calls animator.attachTo() with the component and sets the event durations. */
template <class T>
class AnimatedComponent : public T,
                          public GenericComponentAnimator
{
public:
    using T::T;
};

} // namespace vl::pluginCore
