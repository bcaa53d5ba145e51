"""Nominal moments of two reinforced sections by the equivalent rectangular
stress block (ACI 318): the hand calculation behind hand_nominal.csv.

Run: python3 hand_nominal.py > hand_nominal.csv

Units: kN, m, kPa. Concrete f'c = 30 MPa, bars fy = 420 MPa, Es = 200 GPa.

For a trial neutral-axis depth c (from the compression face):
  - concrete: 0.85 f'c over the part of the outline above a = beta1 c
    (beta1 = 0.85 - 0.05 (f'c - 28 MPa) / 7 MPa = 0.836 for 30 MPa);
  - each bar at depth d: strain 0.003 (c - d) / c, stress Es * strain
    limited to +-fy; a bar inside the block also gives back the concrete
    it displaces (0.85 f'c over its area);
  - c is found by bisection so that the axial sum equals P (compression
    positive); Mn is the moment of all forces about mid-depth h/2.
A circular outline of radius R cut at depth a has the segment area
R^2 (t - sin t cos t), t = acos((R - a) / R), whose centroid lies
(2/3) R^3 sin^3 t / area above the centre.
"""
import math

FC = 30000.0
FY = 420000.0
ES = 2.0e8
BETA1 = 0.85 - 0.05 * (30.0 - 28.0) / 7.0
AB = math.pi * 0.0125 ** 2  # one 25 mm bar


def rect_block(b, h):
    def blok(a):
        a = min(max(a, 0.0), h)
        return b * a, h / 2 - a / 2  # area, arm about h/2
    return blok


def circ_block(D):
    R = D / 2

    def blok(a):
        a = min(max(a, 0.0), D)
        if a <= 0.0:
            return 0.0, 0.0
        t = math.acos((R - a) / R)
        A = R * R * (t - math.sin(t) * math.cos(t))
        return A, (2.0 / 3.0) * R ** 3 * math.sin(t) ** 3 / A
    return blok


def gaya(c, h, blok, bars):
    a = BETA1 * c
    A, arm = blok(a)
    F = 0.85 * FC * A
    M = F * arm
    for area, d in bars:
        eps = 0.003 * (c - d) / c
        fs = max(-FY, min(FY, ES * eps))
        if d < a:
            fs -= 0.85 * FC
        F += fs * area
        M += fs * area * (h / 2 - d)
    return F, M


def mn(h, blok, bars, P):
    lo, hi = 1e-6, 5 * h
    for _ in range(200):
        c = 0.5 * (lo + hi)
        F, M = gaya(c, h, blok, bars)
        if F > P:
            hi = c
        else:
            lo = c
    return c, M


def main():
    print("section,P_kN,c_m,Mn_kNm")
    rb = [(3 * AB, 0.06), (3 * AB, 0.54)]
    for P in (0.0, 800.0, 2000.0):
        c, M = mn(0.6, rect_block(0.4, 0.6), rb, P)
        print(f"rect400x600,{P:.1f},{c:.5f},{M:.2f}")
    D = 0.9
    cb = [(AB, D / 2 - 0.375 * math.cos(2 * math.pi * i / 12)) for i in range(12)]
    Ag = math.pi * D * D / 4
    As = 12 * AB
    P0 = 0.85 * FC * (Ag - As) + FY * As
    for P in (0.0, 1500.0, 0.2 * P0):
        c, M = mn(D, circ_block(D), cb, P)
        print(f"circ900,{P:.1f},{c:.5f},{M:.2f}")


main()
