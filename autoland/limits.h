// Every gain and threshold of the autoland's guidance, with the reason for
// its value. Lengths in m, speeds in m/s, accelerations in m/s^2, angles in
// degrees, times in s, gains per second. What depends on the craft (its
// hover thrust, mass, each axis's turning) is read from the host each step
// and scales the values here; nothing assumes one craft.
#ifndef TARVIK_AUTOLAND_LIMITS_H
#define TARVIK_AUTOLAND_LIMITS_H

namespace autoland_limits {

// ---- Engaging -------------------------------------------------------------

// Beyond this the target is not flown to: the flight is a hop at low height,
// and farther away the level-plane guidance no longer matches the sphere.
const double MaxRange = 30000;
// Hover thrust needed over the weight: less leaves nothing to stop a descent.
const double MinThrustToWeight = 1.1;

// ---- The approach ---------------------------------------------------------

const double MaxApproachSpeed = 40;
// The approach's horizontal speed is a share of the distance left, so the
// craft slows as it nears the target, and never more than MaxApproachSpeed.
const double ApproachSpeedPerMetre = 0.2;
const double MaxApproachTilt = 20;
// The braking is planned with this share of what MaxApproachTilt could
// give: the rest is margin for the turn into the braking attitude.
const double BrakingShare = 0.4;
// Braking is announced once the stop needs the slower speed, inside this.
const double BrakingRange = 2000;
// The safe height rises with the distance (a tenth of it) above the hover
// height, and is sought at this gain, climbing no faster than MaxClimb.
const double SafeHeightPerMetre = 0.1;
const double SafeHeightGain = 0.2;
const double MaxClimb = 2;
// The hover begins this close to the target and this slow.
const double HoverEntryDistance = 1.5;
const double HoverEntrySpeed = 0.3;

// ---- Over the target ------------------------------------------------------

const double HoverHeight = 15;
const double MaxFineTilt = 5;
// The last metres are flown nearly upright, so that no leg touches first.
const double MaxTouchdownTilt = 2;
const double TouchdownTiltHeight = 3;
// Held above the target this long, steady, before the descent.
const double HoverHold = 3;
// Steady means within these of the target for a craft that turns as fast
// as TurnReference (below); a slower one holds less tightly, and its test
// widens with it, up to DescentTolerance.
const double SteadyDistance = 0.3;
const double SteadySpeed = 0.08;
const double SteadyClimb = 0.2;
// and within this of the hover height.
const double SteadyHeightMargin = 1;
// The hover lasts at most this long: then the craft descends if it is this
// close to the target and slow, and otherwise says why and keeps trying
// while its reserve lasts.
const double MaxHoverTime = 60;
const double DescentTolerance = 1.0;
const double DescentToleranceSpeed = 0.3;
// The hover's height is held at this gain, climbing at most HoverClimb.
const double HoverHeightGain = 0.4;
const double HoverClimb = 1;
// Drifted this far or this fast in the descent: back to the hover, unless
// below ClimbBackHeight, where climbing again costs more than it mends.
const double DescentDriftDistance = 2;
const double DescentDriftSpeed = 0.5;
const double ClimbBackHeight = 5;
// The descent: a quarter of the height each second, at least the touchdown
// speed, at most MaxDescentRate (MaxReserveDescentRate when the reserve
// lands it from wherever it is).
const double DescentRatePerMetre = 0.25;
const double TouchdownSpeed = 0.3;
const double MaxDescentRate = 1.5;
const double MaxReserveDescentRate = 15;
// Never faster down than can be stopped in the height left, planned with
// this share of the hover engines' spare acceleration, kept within
// MinDescentBraking and MaxDescentBraking: a weak craft still descends, a
// strong one is not trusted to stop harder than a gentle 1 m/s^2.
const double DescentBrakingShare = 0.5;
const double MinDescentBraking = 0.1;
const double MaxDescentBraking = 1.0;
// The engines stop this close to the ground, where the fall left adds what
// 2 cm add on the Moon: 0.25 m/s to the touchdown speed.
const double EnginesOffFallSpeed = 0.25;

// ---- The loops ------------------------------------------------------------

// How fast the horizontal speed is asked to change is set by the slowest
// axis the horizontal control needs (pitch or bank, the weaker direction):
// a craft that turns as fast as TurnReference (rad/s^2, the real hosts'
// TarvikLander) gets the full gains below; a slower one gains in proportion
// to the square root of its turning, the rate at which it can change its
// tilt by TurnReferenceTilt. Asked for more, its tilt lags the speed loop and
// it swings about the target.
const double TurnReference = 0.08;
// A craft that turns slower than a four-hundredth of that is flown as if it
// turned that fast: its gains would otherwise leave it drifting.
const double MinTurnShare = 0.05;
const double FineVelocityGain = 0.8;
const double ApproachVelocityGain = 0.6;
// The braking's deceleration is asked ahead in proportion to how fast the
// craft closes on the stopping curve's speed, at most this many times it.
const double MaxBrakingAhead = 1.5;
// The position loop at half the speed loop's gain: a well damped pair.
const double PositionToVelocityGain = 0.5;
const double MaxFineSpeed = 1;
// The vertical speed loop, and how much of the gravity it may take away
// when sinking (the rest keeps the craft upright and steerable).
const double VerticalGain = 1.0;
const double MaxSinkShare = 0.8;
// The hover level makes up for the tilt down to this vertical share of the
// thrust axis (60 degrees): more would push a craft that is turned far over
// sideways rather than up.
const double MinUpright = 0.5;
// The attitude: a turn of the thrust axis asked at RateGain, no faster than
// MaxTurnRate nor than the weaker side can stop with half its angular
// acceleration; the thrusters close the rate at AttitudeRateGain.
const double RateGain = 1.5;
const double MaxTurnRate = 0.25;
const double AttitudeRateGain = 4.0;
// Both loops act once a step: asked to close more than StepShare of an
// error within one step they overshoot it, and past twice it they swing
// wider each step (at ten times the normal rate a host drawing 20 frames a
// second steps half a second, where AttitudeRateGain is at that edge). So
// neither gain is more than StepShare over the step.
const double StepShare = 1.0;

// ---- Propellant and thrust ------------------------------------------------

// The reserve: the propellant to land from where the craft is, its descent
// at the reserve's rates, ReserveMargin times as long and ReserveExtraTime
// more, the horizontal speed stopped too. At the reserve it lands where it
// is.
const double ReserveMargin = 1.3;
const double ReserveExtraTime = 15;
// The hover engines give no thrust: asked at least NoThrustMinLevel, they
// gave less than NoThrustShare of it for NoThrustTime (a tank the host no
// longer feeds them from, a closed door, a failure).
const double NoThrustMinLevel = 0.02;
const double NoThrustShare = 0.25;
const double NoThrustTime = 0.5;

// ---- Over terrain ---------------------------------------------------------

// The ground ahead is read along the way to the target every LookAheadStep,
// as far as the craft needs to stop (its speed's stopping distance at the
// braking's deceleration) and to climb over what it finds there (its speed
// for ClimbAheadTime), never less than LookAheadMin: ground it has not
// read cannot surprise it before it can react.
const double LookAheadStep = 10;
const double LookAheadMin = 200;
const double ClimbAheadTime = 20;
// It keeps this far above the highest ground ahead (the hover height: the
// height it trusts over flat ground), and flies toward rising ground no
// faster than lets it climb over it with StopMargin to spare.
const double GroundClearance = HoverHeight;
const double StopMargin = 30;
// Ground ahead higher than this above the ground below is rising ground:
// the flat approach's gentle climb (MaxClimb) is not enough for it.
const double RisingGround = 1;
// Climbing for rising ground, as fast as its spare thrust brings it to
// within TerrainClimbTime, never slower than MaxClimb, at most
// MaxTerrainClimb (a climb it must stop again before the hover).
const double TerrainClimbTime = 5;
const double MaxTerrainClimb = 15;
// Refused when climbing over the highest ground on the way to the target
// would spend more than this share of the propellant above the reserve.
const double ClimbPropellantShare = 0.8;

// Where it can stand: the host's friction at a touchdown point fades with
// its sliding speed (mu times the load, times the square root of the speed
// over FrictionFadeSpeed), so on a slope of angle a a craft creeps at
// FrictionFadeSpeed (tan a / mu)^2, and the host calls it landed only when
// it creeps slower than RestCreepSpeed (3 cm/s: 1e-4 m^2/s over 0.1 s).
// The steepest ground it can stand on is what its friction holds to that
// creep, and never more than MaxStandingSlope (legs set on a steeper slope
// tip the craft onto its downhill ones).
const double FrictionFadeSpeed = 10;
const double RestCreepSpeed = 0.0316;
const double MaxStandingSlope = 8;
// The friction along a craft's length the hosts do not give (their record
// of a touchdown point holds the suspension's compression where mu should
// be, and mu_lng gives the friction across): their default is taken, or
// the friction across where that is less.
const double LengthwiseFriction = 0.1;
// It plans for half that creep: the host's test has no margin of its own.
const double StandingCreepSpeed = RestCreepSpeed / 2;
// A craft that can yaw stands across a slope: its legs' stronger friction
// (the host's mu, 0.5 by default, against mu_lng 0.1 along its length)
// holds it downhill, a slope five times steeper.
// The ground's slope is read on two rings around a place, the touchdown
// points' spread and twice it (at least MinFootprint), at SlopeSamples
// bearings: a spot on the edge of a slope is not level.
const double MinFootprint = 2;
const int SlopeSamples = 8;
// A level spot is sought within LevelSpotRadius of the target (a short hop
// on: the level ground at the foot of a long gentle slope, which the host's
// elevation tiles smooth over a sample's spacing, 30 to 40 m) on rings
// LevelSpotStep apart, at LevelSpotBearings bearings on each ring.
const double LevelSpotRadius = 400;
const double LevelSpotStep = 5;
const int LevelSpotBearings = 16;
// The last GroundTurnHeight over a gentle slope the craft is turned to the
// ground's normal, so that its legs touch together: tilted, it drifts
// downhill (a degree's tilt, 3 cm/s each second on the Moon), so no sooner.
const double GroundTurnHeight = 1.5;
// Ground within this of level (degrees) is flown as level: the rounding of
// the ground's heights is no slope.
const double LevelSlope = 0.05;

// ---- From the ground --------------------------------------------------------

// Engaged on the ground it climbs straight up, holding its place, at
// MaxClimb until its lowest point is the hover height above the highest
// ground within LiftoffRadius (the look-ahead's least reach).
const double LiftoffRadius = LookAheadMin;

// ---- Upset ------------------------------------------------------------------

// Tilted this far from the vertical in flight (more than twice the most it
// ever asks, MaxApproachTilt), the hover engines push it more sideways than
// up: it stops them rather than push the wrong way.
const double UpsetTilt = 45;

// ---- The ground -----------------------------------------------------------

// Resting on the ground in any phase: the lowest touchdown point within
// RestHeight of it and the vertical speed within RestSpeed.
const double RestHeight = 0.1;
const double RestSpeed = 0.1;
// A contact faster than this is reported as a hard contact: three times the
// landing's limit.
const double HardContactSpeed = 1.5;

}  // namespace autoland_limits

#endif
